#include <cstdio>
#include <iostream>

#include "cli/cli_progress_sink.h"
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "cli/run_report.h"
#include "core/survey.h"
#include "core/texts.h"

namespace flarnom::cli {

int RunSurveyCommand(const Args& args) {
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::cerr << "flarnom-cli survey: unknown option " << arg << "\n";
      return kExitUsage;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 1) {
    std::cerr << "flarnom-cli survey: give one SOURCE folder (see flarnom-cli --help)\n";
    return kExitUsage;
  }
  Codec codec;
  const auto source = FolderArgument(codec, positional[0]);
  if (!source) {
    std::cerr << "flarnom-cli survey: SOURCE is empty or not valid UTF-8\n";
    return kExitUsage;
  }

  ExtensionList list;
  CliProgressSink sink(codec, /*printHandledFiles=*/false, StderrIsTerminal());
  const RunResult result = RunSurvey(*source, list, sink);
  for (const auto& entry : list.entries()) std::cout << ShowText(codec, entry.text) << "\n";
  std::cout << ShowText(codec, kFileCountPrefix) << result.filesHandled << "\n" << std::flush;
  return ReportFailures(codec, "survey", result) > 0 ? kExitFailures : kExitOk;
}

}  // namespace flarnom::cli
