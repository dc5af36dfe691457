/*
 * Lists the past runs recorded in the journal folder, one line each on stdout. The folder is
 * checked before ListRuns reads it, and each run is then printed in the short form for a failed or
 * damaged journal or in full with its state. The disk paths and internal texts of a run take
 * different routes to UTF-8.
 */
#include <cstdio>
#include <iostream>

#include "cli/command_args.h"
#include "cli/commands.h"
#include "cli/journal_argument.h"
#include "cli/run_report.h"
#include "history/journal_folder.h"
#include "history/run_list.h"
#include "platform/fs_error.h"
#include "platform/path_text.h"

namespace flarnom::cli {
namespace {

std::string State(const PastRun& run) {
  // The order matters: an undone run is called "undone" even if it was also cut short.
  if (run.damaged) return "damaged";
  if (run.undone) return "undone";
  return run.cutShort ? "cut short, not undone" : "not undone";
}

}  // namespace

int RunRunsCommand(const Args& args) {
  ParsedOptions parsed;
  if (auto done = ParseCommandArgs(Command::Runs, args, parsed)) return *done;
  if (!parsed.positional.empty()) return UsageError("runs", "takes no arguments");
  Codec codec;
  const std::string folder = JournalFolderHere(codec);
  // Checked first so that an unusable folder is reported and not shown as an empty list.
  if (const int error = CheckJournalFolder(folder)) {
    std::cerr << "flarnom-cli runs: the journal folder " << ShowText(codec, folder)
              << " cannot be used: " << FsReason(error) << "\n";
    return kExitFailures;
  }
  const std::vector<PastRun> runs = ListRuns(folder);
  std::printf("runs in %s, newest first:\n", ShowText(codec, folder).c_str());
  for (const PastRun& run : runs) {
    const std::size_t slash = run.journal.rfind('/');
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name.
    const std::string name = ShowText(codec, run.journal.substr(slash + 1));
    if (run.journalFailed) {
      std::printf("%s  no journal: it could not be written; this run cannot be undone\n",
                  name.c_str());
      continue;
    }
    if (run.damaged) {
      // `damaged` holds the reason itself, which stands in for the run's details.
      std::printf("%s  damaged: %s\n", name.c_str(), ShowDiskText(codec, *run.damaged).c_str());
      continue;
    }
    std::printf("%s  %s  %s  %d files  %s  %s -> %s\n", name.c_str(),
                LocalTimeText(run.started).c_str(), run.inPlace ? "in place" : "copy", run.files,
                State(run).c_str(), ShowDiskText(codec, run.source).c_str(),
                ShowDiskText(codec, run.target).c_str());
  }
  std::fflush(stdout);
  return kExitOk;
}

}  // namespace flarnom::cli
