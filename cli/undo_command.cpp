#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "cli/command_args.h"
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "cli/help_text.h"
#include "cli/journal_argument.h"
#include "cli/run_report.h"
#include "cli/stop_signals.h"
#include "core/reason_english.h"
#include "history/run_list.h"
#include "history/undo_run.h"

namespace flarnom::cli {
namespace {

// A step that found its work done already: by an undo stopped before, or by hand.
bool FoundDone(const UndoStep& step) {
  // The outcome alone is not enough: a NotThere step with another reason, or with none, is printed
  // on its own by PrintStep.
  if (step.outcome != UndoOutcome::NotThere || !step.reason) return false;
  const ReasonKind kind = step.reason->kind;
  return kind == ReasonKind::UndoCopyGone || kind == ReasonKind::UndoFolderGone ||
         kind == ReasonKind::UndoNameGone;
}

// One line per step: what was reversed on stdout, what was not on stderr.
void PrintStep(Codec& codec, const UndoStep& step, bool quiet) {
  const std::string path = ShowDiskText(codec, step.path);
  const std::string oldName = ShowDiskText(codec, step.oldName);
  // Quiet silences the three successes alone; whatever was not reversed is still told.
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
      // One format serves both cases: a real failure reads "not undone: PATH: reason", a harmless
      // outcome "note: PATH: reason".
      std::fprintf(stderr, "flarnom-cli undo: %s%s: %s\n",
                   IsUndoFailure(step.outcome) ? "not undone: " : "note: ", path.c_str(),
                   step.reason ? ShowText(codec, EnglishReason(*step.reason)).c_str() : "");
      return;
  }
}

// "the run of 2025-01-31 20:34:56 (NAME): copy, 2 files, SOURCE -> TARGET"
std::string RunLine(Codec& codec, const PastRun& run) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is taken as the
  // name.
  const std::size_t slash = run.journal.rfind('/');
  return "the run of " + LocalTimeText(run.started) + " (" +
         ShowText(codec, run.journal.substr(slash + 1)) +
         "): " + (run.inPlace ? "in place, " : "copy, ") + std::to_string(run.files) + " files" +
         (run.cutShort ? " (cut short)" : "") + ", " + ShowDiskText(codec, run.source) + " -> " +
         ShowDiskText(codec, run.target);
}

// Waits for the line typed on the terminal; false when a stop signal came
// first. A signal restarts a read (StopSignals): the wait is a poll, which it ends.
bool AnswerTyped() {
  for (;;) {
    if (StopSignals::Received() != 0) return false;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&in, 1, 200);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // getline says what is wrong
  }
}

// Names the run to be taken back and, unless --yes was given, asks on the
// terminal; with no terminal to ask on, it refuses.
bool Confirm(Codec& codec, const PastRun& run, bool yes, bool& noTerminal) {
  const std::string line = RunLine(codec, run);
  if (yes) {
    std::fprintf(stderr, "flarnom-cli undo: taking back %s\n", line.c_str());
    return true;
  }
  if (!CanAskOnTerminal()) {
    noTerminal = true;
    std::fprintf(stderr,
                 "flarnom-cli undo: not taken back: %s; there is no terminal to ask on (give "
                 "--yes to take it back without asking)\n",
                 line.c_str());
    return false;
  }
  std::fprintf(stderr, "flarnom-cli undo: take back %s? [y/N] ", line.c_str());
  std::fflush(stderr);
  std::string answer;
  if (!AnswerTyped() || !std::getline(std::cin, answer)) return false;
  return answer == "y" || answer == "Y" || answer == "yes";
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
    const RunToUndo latest = FindRunToUndo(folder);
    if (latest.refused) {
      std::cerr << "flarnom-cli undo: " << ShowText(codec, *latest.refused) << "\n";
      return kExitFailures;
    }
    if (!latest.run) {
      std::cerr << "flarnom-cli undo: no run to undo in " << ShowText(codec, folder) << "\n";
      return kExitFailures;
    }
    journal = latest.run->journal;
  } else if (auto given = JournalArgument(codec, folder, parsed.positional[0])) {
    journal = *given;
  } else {
    return UsageError("undo", "JOURNAL must be a non-empty UTF-8 path");
  }

  const bool yes = parsed.Has(Option("--yes").longName);
  bool noTerminal = false;
  const bool quiet = parsed.Has(kQuietOption.longName);
  int foundDone = 0;
  const StopSignals stopSignals;
  // Each step's line as it is done.
  const UndoReport report =
      UndoRun({journal,
               folder,
               VersionText(),
               {},
               [&](const PastRun& run) { return Confirm(codec, run, yes, noTerminal); },
               [] { return StopSignals::Received() != 0; },
               [&](const UndoStep& step) {
                 if (FoundDone(step)) {
                   ++foundDone;  // one line for all: after a stopped undo there may be thousands
                 } else {
                   PrintStep(codec, step, quiet);
                 }
               }});
  if (report.refused) {
    std::cerr << "flarnom-cli undo: " << ShowText(codec, EnglishReason(*report.refused)) << "\n";
    return kExitFailures;
  }
  if (report.declined) {
    if (!noTerminal) std::cerr << "flarnom-cli undo: nothing was undone\n";
    return noTerminal ? kExitUsage : kExitFailures;
  }
  if (foundDone > 0) {
    std::cerr << "flarnom-cli undo: note: " << foundDone
              << " steps were found done already (by an undo stopped before, or by hand)\n";
  }
  // A run left unmarked still shows as not undone, and a bare undo comes back
  // to it: that is a failure of this undo, not a note.
  const bool notMarked =
      report.journalProblem && report.journalProblem->kind == ReasonKind::UndoJournalNotMarked;
  if (report.journalProblem) {
    std::cerr << "flarnom-cli undo: " << (notMarked ? "" : "note: ")
              << ShowText(codec, EnglishReason(*report.journalProblem)) << "\n";
  }
  if (report.cutShort) {
    std::cerr << "flarnom-cli undo: the run was cut short (killed or crashed, or its journal "
                 "could not be written whole): its journal holds "
              << report.journaled << " steps"
              << (report.lastJournaled.empty()
                      ? std::string()
                      : ", the last on " + ShowDiskText(codec, report.lastJournaled))
              << "; what the run did after it is left as it is and cannot be taken back; check "
                 "the folder "
              << ShowDiskText(codec, report.target) << "\n";
  }
  if (report.stopped) {
    std::fprintf(stderr,
                 "flarnom-cli undo: stopped by %s after the current step; the run is not undone "
                 "whole: undo it again to take back the rest\n",
                 StopSignals::Name());
  }
  const int failed = report.Failures();
  std::printf("%s: %s; reversed: %d, not reversed: %d\n", report.stopped ? "stopped" : "undone",
              ShowText(codec, journal).c_str(), report.Reversed(), failed);
  std::fflush(stdout);
  // A signal that came during the last step stopped nothing: the run is undone whole.
  if (const int code = StopSignals::ExitCode(); code && report.stopped) return code;
  return failed > 0 || report.cutShort || notMarked ? kExitFailures : kExitOk;
}

}  // namespace flarnom::cli
