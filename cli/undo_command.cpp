#include <cstdio>
#include <iostream>

#include "cli/command_args.h"
#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/journal_argument.h"
#include "cli/run_report.h"
#include "core/reason_english.h"
#include "history/run_list.h"
#include "history/undo_run.h"

namespace flarnom::cli {
namespace {

// One line per step: what was reversed on stdout, what was not on stderr.
void PrintStep(Codec& codec, const UndoStep& step, bool quiet) {
  const std::string path = ShowDiskText(codec, step.path);
  const std::string oldName = ShowDiskText(codec, step.oldName);
  switch (step.outcome) {
    case UndoOutcome::RenamedBack:
      if (!quiet) std::printf("renamed back: %s -> %s\n", path.c_str(), oldName.c_str());
      return;
    case UndoOutcome::DeletedCopy:
      if (!quiet) std::printf("deleted copy: %s\n", path.c_str());
      return;
    case UndoOutcome::RemovedFolder:
      if (!quiet) std::printf("removed folder: %s\n", path.c_str());
      return;
    case UndoOutcome::NameTaken:
      std::fprintf(stderr,
                   "flarnom-cli undo: not renamed back: %s: the old name \"%s\" is taken; it "
                   "keeps its new name\n",
                   path.c_str(), oldName.c_str());
      return;
    default:
      std::fprintf(stderr, "flarnom-cli undo: %s%s: %s\n",
                   IsUndoFailure(step.outcome) ? "not undone: " : "note: ", path.c_str(),
                   step.reason ? ShowText(codec, EnglishReason(*step.reason)).c_str() : "");
      return;
  }
}

}  // namespace

int RunUndoCommand(const Args& args) {
  ParsedOptions parsed;
  if (auto done = ParseCommandArgs(Command::Undo, args, parsed)) return *done;
  if (parsed.positional.size() > 1) return UsageError("undo", "give at most one JOURNAL");
  Codec codec;
  const std::string folder = JournalFolderHere(codec);
  std::string journal;
  if (parsed.positional.empty()) {
    const auto latest = LatestRunToUndo(folder);
    if (!latest) {
      std::cerr << "flarnom-cli undo: no run to undo in " << ShowText(codec, folder) << "\n";
      return kExitFailures;
    }
    journal = latest->journal;
  } else if (auto given = JournalArgument(codec, folder, parsed.positional[0])) {
    journal = *given;
  } else {
    return UsageError("undo", "JOURNAL must be a non-empty UTF-8 path");
  }

  const UndoReport report = UndoRun({journal, folder, VersionText()});
  if (report.refused) {
    std::cerr << "flarnom-cli undo: " << ShowText(codec, EnglishReason(*report.refused)) << "\n";
    return kExitFailures;
  }
  const bool quiet = parsed.Has(kQuietOption.longName);
  for (const UndoStep& step : report.steps) PrintStep(codec, step, quiet);
  if (report.journalProblem) {
    std::cerr << "flarnom-cli undo: note: "
              << ShowText(codec, EnglishReason(*report.journalProblem)) << "\n";
  }
  if (report.cutShort) {
    std::cerr << "flarnom-cli undo: the run was cut short (killed or crashed): what it did after "
                 "its journal's last record cannot be taken back; check the folder "
              << ShowDiskText(codec, report.target) << "\n";
  }
  const int failed = report.Failures();
  std::printf("undone: %s; reversed: %d, not reversed: %d\n", ShowText(codec, journal).c_str(),
              report.Reversed(), failed);
  std::fflush(stdout);
  return failed > 0 || report.cutShort ? kExitFailures : kExitOk;
}

}  // namespace flarnom::cli
