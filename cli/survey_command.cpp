/*
 * Runs one survey from argument checks to exit code. RunSurvey fills the extension list while
 * walking the folder; the entries and the count then go to stdout, and problems decide the exit
 * code.
 */
#include <cstdio>
#include <iostream>

#include "cli/cli_observer.h"
#include "cli/command_args.h"
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "cli/run_report.h"
#include "cli/stop_signals.h"
#include "core/survey.h"
#include "core/texts.h"

namespace flarnom::cli {

int RunSurveyCommand(const Args& args) {
  ParsedOptions parsed;
  if (auto done = ParseCommandArgs(Command::Survey, args, parsed)) return *done;
  if (parsed.positional.size() != 1) return UsageError("survey", "give one SOURCE folder");
  Codec codec;
  const auto source = FolderArgument(codec, parsed.positional[0]);
  if (!source) return UsageError("survey", "SOURCE is empty or not valid UTF-8");
  const bool quiet = parsed.Has(kQuietOption.longName);

  // Made before the walk and kept to the return, so a stop signal ends the walk early and what was
  // found is still printed.
  const StopSignals stopSignals;
  ExtensionList list;
  CliObserver sink(codec, /*printFiles=*/false, !quiet && StderrIsTerminal());
  const RunResult result = RunSurvey(*source, list, sink);
  if (!quiet) {
    for (const auto& entry : list.entries()) std::cout << ShowText(codec, entry.text) << "\n";
  }
  // Printed even when quiet, which drops only the entries.
  std::cout << ShowText(codec, kFileCountPrefix) << result.filesHandled << "\n" << std::flush;
  const int failed = ReportFailures(codec, "survey", result);
  // A signal that came once every folder was listed stopped nothing: the
  // count is whole, and the exit says so.
  if (const int code = StopSignals::ExitCode(); code && result.stopped) {
    std::cerr << "flarnom-cli survey: stopped by " << StopSignals::Name() << "\n";
    return code;
  }
  return failed > 0 ? kExitFailures : kExitOk;
}

}  // namespace flarnom::cli
