#include <cstdio>
#include <iostream>

#include "cli/cli_progress_sink.h"
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "cli/rename_option_parser.h"
#include "cli/run_report.h"
#include "core/pass.h"
#include "core/survey.h"

namespace flarnom::cli {
namespace {

int Usage(const std::string& message) {
  std::cerr << "flarnom-cli run: " << message << " (see flarnom-cli --help)\n";
  return kExitUsage;
}

}  // namespace

int RunRunCommand(const Args& args) {
  Codec codec;
  std::vector<std::pair<std::string, std::string>> extra;
  ParsedArgs parsed =
      ParseRenameOptions(args, codec, {{"--step", true}, {"--skip-ext", true}}, &extra);
  if (parsed.error) return Usage(*parsed.error);
  std::vector<std::string> skipped;
  for (const auto& [option, value] : extra) {
    if (option == "--step") {
      auto step = ParseWholeNumber(value, 1, 100);
      if (!step) return Usage("--step takes a whole number from 1 to 100");
      parsed.options.se1 = static_cast<int32_t>(*step);
    } else {
      auto text = codec.Utf8ToInternal(value);
      if (!text) return Usage("--skip-ext: the text is not valid UTF-8");
      skipped.push_back(TrimControlBytes(*text));
    }
  }
  if (parsed.positional.size() != 2) return Usage("give a SOURCE and a TARGET folder");
  const auto source = FolderArgument(codec, parsed.positional[0]);
  const auto target = FolderArgument(codec, parsed.positional[1]);
  if (!source || !target) return Usage("SOURCE and TARGET must be non-empty UTF-8");

  // The start button's steps: a survey when the list is empty, the user's
  // unticking, then the pass.
  const bool drawBar = StderrIsTerminal();
  ExtensionList list;
  if (NeedsSurvey(*source, list)) {
    CliProgressSink surveySink(codec, /*printHandledFiles=*/false, drawBar);
    RunSurvey(*source, list, surveySink);  // its failures show again in the pass
  }
  for (const std::string& text : skipped) {
    const long i = list.Find(text);
    if (i >= 0) {
      list.SetTicked(static_cast<std::size_t>(i), false);
    } else {
      std::cerr << "flarnom-cli run: note: --skip-ext " << ShowText(codec, text)
                << " is not in the extension list\n";
    }
  }

  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);  // one line per file: write them in blocks
  OperationState state;
  CliProgressSink sink(codec, /*printHandledFiles=*/true, drawBar);
  const RunResult result = RunPass(*source, *target, parsed.options, state, list, sink);
  const int failed = ReportFailures(codec, "run", result);
  std::printf("files handled: %d, failures: %d\n", result.filesHandled, failed);
  std::fflush(stdout);
  return failed > 0 || result.error ? kExitFailures : kExitOk;
}

}  // namespace flarnom::cli
