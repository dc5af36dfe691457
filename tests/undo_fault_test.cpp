// Undo against a file put in a copy's place at the worst moment: between the
// check that the copy is still the run's and its removal.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/pass.h"
#include "history/journal_folder.h"
#include "history/run_journal.h"
#include "history/undo_run.h"
#include "platform/failure_injector.h"
#include "temp_tree.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;

TEST(UndoFault, AFileMovedOntoACopysNameAfterItsCheckIsNotDeleted) {
  test::TempTree tmp;
  const std::string src = tmp / "src", out = tmp / "out", runs = tmp / "runs";
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(tmp / "unrelated.txt", "not the run's");
  RenameOptions options;
  options.CheckBox3 = true;
  options.cb1 = 1;  // the whole name in upper case
  ExtensionList list;
  list.TickUnlisted();
  OperationState state;
  RunObserver quiet;
  RunJournaledPass({Gb(runs), "flarnom-test"}, test::Request(Gb(src), Gb(out), options, list),
                   state, quiet);
  ASSERT_EQ(test::ReadFile(out + "/A.TXT"), "A");
  const std::string journal = runs + "/" + ListJournalFiles(Gb(runs)).back();

  // Whatever comes after the check (a removal by name, or a rename away from
  // the name) waits, and meanwhile another file is moved onto the name.
  InjectedFaults faults;
  const auto wait = std::chrono::milliseconds(400);
  faults.Add({.call = SysCall::Unlink, .times = kEveryCall, .path = "/out/", .delay = wait});
  faults.Add({.call = SysCall::Rename, .times = 1, .path = "/out/A.TXT", .delay = wait});
  std::thread other([&] {
    std::this_thread::sleep_for(wait / 4);
    std::filesystem::rename(tmp / "unrelated.txt", out + "/A.TXT");
  });
  const UndoReport report = UndoRun({Gb(journal), Gb(runs), "flarnom-test"});
  other.join();
  ASSERT_FALSE(report.refused) << *report.refused;
  EXPECT_EQ(test::ReadFile(out + "/A.TXT"), "not the run's");
  ASSERT_FALSE(report.steps.empty());
  EXPECT_EQ(report.steps[0].outcome, UndoOutcome::CopyChanged);
  EXPECT_EQ(test::English(report.steps[0].reason),
            "another file has the copy's name now; it is kept");
}

}  // namespace
}  // namespace flarnom
