#include <cstdio>
#include <iostream>

#include "cli/cli_progress_sink.h"
#include "cli/command_args.h"
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "cli/help_text.h"
#include "cli/journal_argument.h"
#include "cli/json_lines.h"
#include "cli/rename_option_parser.h"
#include "cli/run_report.h"
#include "cli/stop_signals.h"
#include "core/name_text_check.h"
#include "core/pass.h"
#include "core/survey.h"
#include "history/run_journal.h"

namespace flarnom::cli {
namespace {

// The last line: what was done, or for a dry run what would be.
void PrintSummary(std::FILE* out, bool dryRun, int files, int failed, int clashes) {
  if (dryRun) {
    std::fprintf(out,
                 "dry run, nothing changed: files to handle: %d, failures foreseen: %d, clashes "
                 "foreseen: %d\n",
                 files, failed, clashes);
  } else {
    std::fprintf(out, "files handled: %d, failures: %d\n", files, failed);
  }
}

const char* OptionOfBox(NameTextBox box) {
  switch (box) {
    case NameTextBox::Edit4: return "--name";
    case NameTextBox::Edit5: return "--ext";
    case NameTextBox::Edit8: return "--replace-name";
    case NameTextBox::Edit10: return "--replace-ext";
  }
  return "";
}

}  // namespace

int RunRunCommand(const Args& args) {
  static constexpr const OptionSpec& kStep = Option("--step");
  static constexpr const OptionSpec& kSkip = Option("--skip-ext");
  static constexpr const OptionSpec& kDryRun = Option("--dry-run");
  static constexpr const OptionSpec& kOutput = Option("--output");
  static constexpr const OptionSpec& kJobs = Option("--jobs");
  ParsedOptions parsed;
  if (auto done = ParseCommandArgs(Command::Run, args, parsed)) return *done;
  Codec codec;
  RenameOptions options;
  if (auto error = ApplyRenameOptions(parsed.options, codec, options)) {
    return UsageError("run", *error);
  }
  std::vector<std::string> skipped;
  bool json = false;
  int workers = DefaultWorkerCount();
  for (const GivenOption& option : parsed.options) {
    if (option.spec->longName == kOutput.longName) {
      if (option.value != "text" && option.value != "json") {
        return UsageError("run", BadValue(option));
      }
      json = option.value == "json";
    }
    if (option.spec->longName == kStep.longName) {
      auto step = ParseWholeNumber(option.value, kStep.lo, kStep.hi);
      if (!step) return UsageError("run", BadValue(option));
      options.se1 = static_cast<int32_t>(*step);
    } else if (option.spec->longName == kJobs.longName) {
      auto jobs = ParseWholeNumber(option.value, kJobs.lo, kJobs.hi);
      if (!jobs) return UsageError("run", BadValue(option));
      workers = static_cast<int>(*jobs);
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
  const bool dryRun = parsed.Has(kDryRun.longName);
  OperationState state;
  if (const auto unusable = FindUnusableNameText(options, state)) {
    // Every rename would fail after its copy was made: refuse before anything is written.
    return UsageError("run", std::string("option ") + OptionOfBox(unusable->box) +
                                 ": the text holds " +
                                 (unusable->found == '/' ? "\"/\"" : "a NUL byte") +
                                 ", which no file name can hold");
  }

  // The start button's steps: a survey when the list is empty, the user's
  // unticking, then the pass. The survey is walked only when its list or its
  // count is used: to untick, or to scale the bar; else every file is wanted.
  const StopSignals stopSignals;
  const bool drawBar = !quiet && StderrIsTerminal();
  ExtensionList list;
  int32_t surveyedFiles = 0;
  if (skipped.empty() && !drawBar) {
    list.TickUnlisted();
  } else if (NeedsSurvey(*source, list)) {
    CliProgressSink surveySink(codec, /*printHandledFiles=*/false, drawBar);
    // Its failures show again in the pass.
    surveyedFiles = RunSurveyOnWorkers(*source, list, surveySink, workers).filesHandled;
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

  // One line per file: on a terminal each as it is done, into a pipe or file in blocks.
  std::setvbuf(stdout, nullptr, StdoutIsTerminal() ? _IOLBF : _IOFBF, 1 << 16);
  CliProgressSink sink(codec, /*printHandledFiles=*/!quiet, drawBar);
  sink.ScaleToFiles(surveyedFiles);
  if (json) sink.PrintJson();
  if (dryRun) sink.NoteClashes();
  RunResult result;
  if (!StopSignals::Received()) {
    // The dry run is the pass's own plan, with nothing done and no journal.
    result = dryRun ? PlanPassOnWorkers(*source, *target, options, state, list, sink, workers)
                    : RunJournaledPass({JournalFolderHere(codec), VersionText(), *source, *target},
                                       options, state, list, sink, workers);
  } else {
    result.stopped = true;
  }
  const int failed = ReportFailures(codec, "run", result);
  std::fflush(stdout);
  if (std::ferror(stdout)) {
    // The output is gone (a closed pipe): the summary goes where it can still be read.
    std::fprintf(stderr, "flarnom-cli run: stopped: the output cannot be written\n");
    PrintSummary(stderr, dryRun, result.filesHandled, failed, sink.clashes());
    return kExitOutputClosed;
  }
  if (StopSignals::Received()) {
    std::fprintf(stderr, "flarnom-cli run: stopped by %s after the current file\n",
                 StopSignals::Name());
  }
  if (json) {
    std::fputs(
        JsonSummaryLine(codec, {dryRun, result.filesHandled, failed, sink.clashes(), result.error})
            .c_str(),
        stdout);
  } else {
    PrintSummary(stdout, dryRun, result.filesHandled, failed, sink.clashes());
  }
  std::fflush(stdout);
  if (const int code = StopSignals::ExitCode()) return code;
  // A dry run foresees a problem also in a name taken or a target file renamed.
  const bool problems = failed > 0 || result.error || (dryRun && sink.clashes() > 0);
  return problems ? kExitFailures : kExitOk;
}

}  // namespace flarnom::cli
