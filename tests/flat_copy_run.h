#pragma once
// A journaled copy run of one folder of many files with long names, for the
// tests of undos whose journals take many blocks, packed or plain.

#include <string>

#include "core/pass.h"
#include "core/survey.h"
#include "history/journal_folder.h"
#include "history/run_journal.h"
#include "temp_tree.h"
#include "test_support.h"

namespace flarnom::test {

// Copies `files` files of `src` (made here) into `out` in upper case with the
// journal folder `runs`, and gives the run's journal.
inline std::string FlatCopyRun(const std::string& src, const std::string& out,
                               const std::string& runs, int files) {
  const std::string longName(120, 'n');
  for (int i = 0; i < files; ++i) WriteFile(src + "/" + longName + std::to_string(i) + ".txt", "x");
  MakeFolders(out);
  ExtensionList list;
  RunObserver quiet;
  RunSurvey(Gb(src), list, quiet);
  RenameOptions options;
  options.CheckBox3 = true;  // the format list's upper-case whole name
  options.cb1 = 1;
  OperationState state;
  RunJournaledPass({Gb(runs), "flarnom-test"}, Request(Gb(src), Gb(out), options, list), state,
                   quiet);
  return runs + "/" + ListJournalFiles(Gb(runs)).back();
}

}  // namespace flarnom::test
