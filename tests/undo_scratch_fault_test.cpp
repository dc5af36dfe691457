// A packed journal is unpacked for its undo into a file of the journal folder
// that no one else can open: unnamed, else named and removed at once, else
// into memory; the undo is the same each way and leaves nothing beside the
// journals.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "flat_copy_run.h"
#include "history/undo_run.h"
#include "platform/failure_injector.h"

namespace flarnom {
namespace {

TEST(UndoScratchFault, APackedJournalIsUndoneWhereverItCanBeUnpacked) {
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

}  // namespace
}  // namespace flarnom
