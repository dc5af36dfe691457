#include <cstdio>
#include <iostream>

#include "cli/cli_progress_sink.h"
#include "cli/command_args.h"
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "cli/help_text.h"
#include "cli/journal_argument.h"
#include "cli/rename_option_parser.h"
#include "cli/run_report.h"
#include "core/pass.h"
#include "core/survey.h"
#include "history/run_journal.h"

namespace flarnom::cli {

int RunRunCommand(const Args& args) {
  static constexpr OptionSpec kStep = {"--step", 0, "a whole number from 1 to 100"};
  static constexpr OptionSpec kSkip = {"--skip-ext", 0, "an extension list entry"};
  ParsedOptions parsed;
  const OptionSpec own[] = {kStep, kSkip, kQuietOption, kHelpOption};
  const std::vector<OptionSpec> specs = WithRenameOptions(own);
  if (auto done = ParseCommandArgs("run", args, specs, parsed)) return *done;
  Codec codec;
  RenameOptions options;
  if (auto error = ApplyRenameOptions(parsed.options, codec, options)) {
    return UsageError("run", *error);
  }
  std::vector<std::string> skipped;
  for (const GivenOption& option : parsed.options) {
    if (option.spec->longName == kStep.longName) {
      auto step = ParseWholeNumber(option.value, 1, 100);
      if (!step) return UsageError("run", BadValue(option));
      options.se1 = static_cast<int32_t>(*step);
    } else if (option.spec->longName == kSkip.longName) {
      auto text = codec.Utf8ToInternal(option.value);
      if (!text) return UsageError("run", "option --skip-ext: the text is not valid UTF-8");
      skipped.push_back(TrimControlBytes(*text));
    }
  }
  if (parsed.positional.size() != 2) return UsageError("run", "give a SOURCE and a TARGET folder");
  const auto source = FolderArgument(codec, parsed.positional[0]);
  const auto target = FolderArgument(codec, parsed.positional[1]);
  if (!source || !target) return UsageError("run", "SOURCE and TARGET must be non-empty UTF-8");
  const bool quiet = parsed.Has(kQuietOption.longName);

  // The start button's steps: a survey when the list is empty, the user's
  // unticking, then the pass.
  const bool drawBar = !quiet && StderrIsTerminal();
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
  CliProgressSink sink(codec, /*printHandledFiles=*/!quiet, drawBar);
  RunJournal journal({JournalFolderHere(codec), VersionText(), *source, *target});
  RunResult result = RunPassWithLog(*source, *target, options, state, list, sink, journal);
  if (journal.problem()) result.failures.push_back(*journal.problem());
  const int failed = ReportFailures(codec, "run", result);
  std::printf("files handled: %d, failures: %d\n", result.filesHandled, failed);
  std::fflush(stdout);
  return failed > 0 || result.error ? kExitFailures : kExitOk;
}

}  // namespace flarnom::cli
