// Undo's reading of its journal when the system refuses: a packed journal is
// unpacked into a file of the journal folder that no one else can open
// (unnamed, else named and removed at once, else into memory), and a journal
// that cannot be read again after its check, or that another process has
// rewritten since, leaves the run to be undone.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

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

// Another process of the same user rewrites the plain journal in place
// between undo's check and its reading back, keeping its size: records run
// together into one valid line, or one split into two. Either way the
// records no longer match the check, so the undo must say so and leave the
// run to be undone rather than skip a record and mark the run undone.
TEST(UndoJournalFault, RecordsRewrittenAfterTheCheckLeaveTheRunToBeUndone) {
  // A valid record of exactly `bytes` bytes, its padding in a key readers ignore.
  const auto padded = [](const std::string& start, std::size_t bytes) {
    const std::string key = "\",\"pad\":\"";
    return start + key + std::string(bytes - start.size() - key.size() - 2, 'x') + "\"}";
  };
  struct Case {
    const char* what;
    // The lines after the header, but the end, as rewritten.
    std::vector<std::string> (*rewrite)(const std::vector<std::string>& lines,
                                        decltype(padded)& pad);
  };
  const Case cases[] = {
      {"the oldest two run together",
       [](const std::vector<std::string>& l, decltype(padded)& pad) {
         return std::vector<std::string>{
             pad("{\"op\":\"copies-into\",\"folder\":\"", l[0].size() + 1 + l[1].size()), l[2],
             l[3]};
       }},
      {"the newest split in two",
       [](const std::vector<std::string>& l, decltype(padded)& pad) {
         const std::size_t half = l[3].size() / 2;
         return std::vector<std::string>{
             l[0], l[1], l[2], pad("{\"op\":\"folder\",\"path\":\"a", half),
             pad("{\"op\":\"folder\",\"path\":\"b", l[3].size() - half - 1)};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempTree tmp;
    const std::string out = tmp / "out", runs = tmp / "runs";
    const std::string journal = test::FlatCopyRun(tmp / "src", out, runs, 3);
    UndoRequest request{test::Gb(journal), test::Gb(runs), "flarnom-test"};
    request.confirm = [&](const PastRun&) {
      std::istringstream text(test::ReadFile(journal));
      std::vector<std::string> lines;
      for (std::string line; std::getline(text, line);) lines.push_back(line);
      EXPECT_EQ(lines.size(), 6u);  // header, copies-into, three copies, end
      const std::vector<std::string> records(lines.begin() + 1, lines.end() - 1);
      std::string rewritten = lines.front() + "\n";
      for (const std::string& line : c.rewrite(records, padded)) rewritten += line + "\n";
      rewritten += lines.back() + "\n";
      EXPECT_EQ(rewritten.size(), test::ReadFile(journal).size());
      std::fstream(journal, std::ios::in | std::ios::out | std::ios::binary) << rewritten;
      return true;
    };
    const UndoReport report = UndoRun(request);
    ASSERT_FALSE(report.refused) << test::English(report.refused);
    EXPECT_TRUE(report.journalProblem &&
                report.journalProblem->kind == ReasonKind::UndoJournalChanged)
        << test::English(report.journalProblem);
    EXPECT_GE(report.Failures(), 1);
    EXPECT_EQ(test::ReadFile(journal).find("\"undone\""), std::string::npos);
  }
}

}  // namespace
}  // namespace flarnom
