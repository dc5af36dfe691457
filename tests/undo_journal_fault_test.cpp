// Undo's reading of its journal when the system refuses: a packed journal is
// unpacked into a file of the journal folder that no one else can open
// (unnamed, else named and removed at once, else into memory), and a journal
// that cannot be read again after its check leaves the run to be undone.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "flat_copy_run.h"
#include "history/undo_run.h"
#include "platform/failure_injector.h"

namespace flarnom {
namespace {

TEST(UndoJournalFault, APackedJournalIsUndoneWhereverItCanBeUnpacked) {
  struct Case {
    const char* what;
    bool unnamedRefused, namedRefused;
  };
  const Case cases[] = {
      {"an unnamed scratch file", false, false},
      {"a named scratch file, removed at once", true, false},
      {"in memory", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempTree tmp;
    const std::string out = tmp / "out", runs = tmp / "runs";
    constexpr int kFiles = 1500;
    const std::string journal = test::FlatCopyRun(tmp / "src", out, runs, kFiles);
    InjectedFaults faults;
    const int unnamed = faults.Add({.call = SysCall::Open,
                                    .error = c.unnamedRefused ? EOPNOTSUPP : 0,
                                    .times = kEveryCall,
                                    .path = "/runs",
                                    .openFlags = O_TMPFILE});
    const int named = faults.Add({.call = SysCall::Open,
                                  .error = c.namedRefused ? EACCES : 0,
                                  .times = kEveryCall,
                                  .path = "/runs/.flarnom-scratch-"});
    const UndoReport report = UndoRun({test::Gb(journal), test::Gb(runs), "flarnom-test"});
    ASSERT_FALSE(report.refused) << test::English(report.refused);
    EXPECT_EQ(faults.Hits(unnamed), 1);
    EXPECT_EQ(faults.Hits(named), c.unnamedRefused ? 1 : 0);
    ASSERT_EQ(report.steps.size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(report.Reversed(), kFiles);
    EXPECT_EQ(report.steps.front().path, report.lastJournaled);
    EXPECT_TRUE(test::TreeContents(out).empty());
    for (const auto& entry : std::filesystem::directory_iterator(runs)) {
      EXPECT_TRUE(entry.path().extension() == ".jsonl") << entry.path();
    }
  }
}

// The records are read again, newest first, once the journal is checked
// whole: a read that fails then ends the undo there, says so, and leaves the
// run to be undone again.
TEST(UndoJournalFault, AJournalThatCannotBeReadAgainLeavesTheRunToBeUndone) {
  test::TempTree tmp;
  const std::string out = tmp / "out", runs = tmp / "runs";
  const std::string journal = test::FlatCopyRun(tmp / "src", out, runs, 3);
  {
    InjectedFaults faults;
    // Its header's look for a packed form, the check's two reads, then the first read back.
    const int read = faults.Add({.call = SysCall::Read, .error = EIO, .nth = 4});
    const UndoReport report = UndoRun({test::Gb(journal), test::Gb(runs), "flarnom-test"});
    ASSERT_FALSE(report.refused) << test::English(report.refused);
    EXPECT_EQ(faults.Hits(read), 1);
    EXPECT_TRUE(report.steps.empty());
    EXPECT_EQ(report.Failures(), 1);
    ASSERT_TRUE(report.journalProblem);
    EXPECT_EQ(report.journalProblem->kind, ReasonKind::UndoJournalUnreadable);
    EXPECT_EQ(report.journalProblem->error, EIO);
    EXPECT_EQ(test::TreeContents(out).size(), 3u);
  }
  const UndoReport again = UndoRun({test::Gb(journal), test::Gb(runs), "flarnom-test"});
  ASSERT_FALSE(again.refused) << test::English(again.refused);
  EXPECT_EQ(again.Reversed(), 3);
  EXPECT_TRUE(test::TreeContents(out).empty());
}

}  // namespace
}  // namespace flarnom
