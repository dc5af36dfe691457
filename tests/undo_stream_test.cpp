// An undo of many files hands each step on as it is done and keeps none: its
// journal, plain or packed, is read back newest record first over many blocks.

#include <gtest/gtest.h>

#include "flat_copy_run.h"
#include "history/journal_packing.h"
#include "history/kept_undo_steps.h"
#include "history/run_list.h"
#include "history/undo_run.h"

namespace flarnom {
namespace {

bool Packed(const std::string& bytes) {
  const std::size_t newline = bytes.find('\n');
  return newline != std::string::npos && bytes.size() > newline + 1 &&
         static_cast<unsigned char>(bytes[newline + 1]) == 0x1f;
}

TEST(UndoStream, EachStepGoesToTheSinkNewestFirstAndTheReportKeepsNone) {
  struct Case {
    const char* what;
    int files;
    bool packed;
  };
  // 500 files' records take some 150 KB, 1500 files' more than kPackFromBytes.
  for (const Case& c : {Case{"plain", 500, false}, Case{"packed", 1500, true}}) {
    SCOPED_TRACE(c.what);
    test::TempTree tmp;
    const std::string out = tmp / "out", runs = tmp / "runs";
    const std::string journal = test::FlatCopyRun(tmp / "src", out, runs, c.files);
    ASSERT_EQ(Packed(test::ReadFile(journal)), c.packed);

    std::vector<UndoStep> seen;
    KeptUndoSteps kept(10);
    UndoRequest request{test::Gb(journal), test::Gb(runs), "flarnom-test"};
    request.onStep = [&](const UndoStep& step) {
      seen.push_back(step);
      kept.Add(step);
    };
    const UndoReport report = UndoRun(request);
    ASSERT_FALSE(report.refused) << test::English(report.refused);
    EXPECT_TRUE(report.steps.empty());
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(c.files));
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const UndoStep& s) {
      return s.outcome == UndoOutcome::DeletedCopy;
    }));
    EXPECT_EQ(report.Reversed(), c.files);
    EXPECT_EQ(report.Failures(), 0);
    // The newest record first: the run's last copy.
    EXPECT_EQ(seen.front().path, report.lastJournaled);
    EXPECT_EQ(report.journaled, c.files);
    EXPECT_EQ(kept.others().size(), 10u);
    EXPECT_EQ(kept.othersLeftOut(), static_cast<std::size_t>(c.files - 10));
    EXPECT_TRUE(test::TreeContents(out).empty());
    const std::vector<PastRun> listed = ListRuns(test::Gb(runs));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0].undone);
  }
}

TEST(KeptUndoSteps, KeepsEachListUpToItsBoundAndCountsTheRest) {
  KeptUndoSteps kept(2);
  for (int i = 0; i < 5; ++i) kept.Add({UndoOutcome::CopyChanged, "f" + std::to_string(i), {}, {}});
  for (int i = 0; i < 3; ++i) kept.Add({UndoOutcome::DeletedCopy, "d" + std::to_string(i), {}, {}});
  kept.Add({UndoOutcome::NotThere, "gone", {}, {}});
  ASSERT_EQ(kept.failures().size(), 2u);
  EXPECT_EQ(kept.failures()[1].path, "f1");
  EXPECT_EQ(kept.failuresLeftOut(), 3u);
  ASSERT_EQ(kept.others().size(), 2u);
  EXPECT_EQ(kept.others()[0].path, "d0");
  EXPECT_EQ(kept.othersLeftOut(), 2u);  // a note counts with the steps reversed
}

}  // namespace
}  // namespace flarnom
