#include <algorithm>
#include <cstdio>
#include <iostream>

#include "cli/cli_observer.h"
#include "cli/command_args.h"
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "cli/help_text.h"
#include "cli/journal_argument.h"
#include "cli/json_lines.h"
#include "cli/rename_option_parser.h"
#include "cli/run_report.h"
#include "cli/step_option_parser.h"
#include "cli/stop_signals.h"
#include "core/name_text_check.h"
#include "flow/run_flow.h"
#include "platform/program_location.h"
#include "rules/media_field_reader.h"
#include "rules/preset_store.h"

namespace flarnom::cli {
namespace {

// What `run`'s command line asks for: the request and how to show it.
struct RunCommandLine {
  RunRequest request;
  bool quiet = false, json = false, drawBar = false;
  bool journal = true;  // false: --no-journal
};

// Whether the run's journal could not be made or written whole.
bool JournalFailed(const RunResult& result) {
  return std::any_of(result.failures.begin(), result.failures.end(),
                     [](const Failure& f) { return f.operation == FileOperation::Journal; });
}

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

// The run's end on the command line: its notes and failures on stderr, the
// summary, and the exit code.
int ReportRunEnd(Codec& codec, const RunFlow& flow, const RunResult& result,
                 const CliObserver& observer, bool json) {
  const bool dryRun = flow.request().mode == RunMode::DryRun;
  for (const std::string& text : flow.unknownUnticks()) {
    std::cerr << "flarnom-cli run: note: --skip-ext " << ShowText(codec, text)
              << " is not in the extension list\n";
  }
  const int failed = ReportFailures(codec, "run", result);
  std::fflush(stdout);
  if (std::ferror(stdout)) {
    // The output is gone (a closed pipe): the summary goes where it can still be read.
    std::fprintf(stderr, "flarnom-cli run: stopped: the output cannot be written\n");
    PrintSummary(stderr, dryRun, result.filesHandled, failed, observer.clashes());
    return kExitOutputClosed;
  }
  // A signal that came during the last file stopped nothing: the run is whole.
  const bool stopped = StopSignals::Received() && result.stopped;
  if (stopped) {
    std::fprintf(stderr, "flarnom-cli run: stopped by %s after the current file\n",
                 StopSignals::Name());
    if (!dryRun && !result.journal.empty()) {
      std::fprintf(stderr, "flarnom-cli run: the same command with --resume goes on from here\n");
    }
  } else if (StopSignals::Received()) {
    std::fprintf(stderr, "flarnom-cli run: %s came after the last file: nothing was left to do\n",
                 StopSignals::Name());
  }
  if (json) {
    std::fputs(JsonSummaryLine(
                   codec, {dryRun, result.filesHandled, failed, observer.clashes(), result.error})
                   .c_str(),
               stdout);
  } else {
    PrintSummary(stdout, dryRun, result.filesHandled, failed, observer.clashes());
  }
  std::fflush(stdout);
  if (const int code = StopSignals::ExitCode(); code && stopped) return code;
  // A run that was to be journaled and is not, or only in part, cannot be
  // undone as the user expects: a failure of its own, unless --no-journal.
  const bool journalFailed = JournalFailed(result);
  if (journalFailed) {
    std::fprintf(stderr,
                 "flarnom-cli run: the run's journal failed: undo cannot take this run back, or "
                 "only in part (give --no-journal to run without one)\n");
  }
  // A dry run foresees a problem by the plan's one rule (as the window asks by it).
  const bool problems =
      result.error || failed > 0 || journalFailed || (dryRun && flow.problems() > 0);
  return problems ? kExitFailures : kExitOk;
}

// The request's flow (survey, plan, pass and journal) with its lines as it goes.
int RunAndReport(Codec& codec, const RunCommandLine& line) {
  const StopSignals stopSignals;
  // One line per file: on a terminal each as it is done, into a pipe or file in blocks.
  std::setvbuf(stdout, nullptr, StdoutIsTerminal() ? _IOLBF : _IOFBF, 1 << 16);
  CliObserver observer(codec, /*printFiles=*/!line.quiet, line.drawBar);
  if (line.json) observer.PrintJson();
  if (line.request.mode == RunMode::DryRun) observer.NoteClashes();
  const std::string journals = line.journal ? JournalFolderHere(codec) : "";
  if (line.journal && journals.empty() && line.request.mode == RunMode::Pass) {
    std::fprintf(stderr,
                 "flarnom-cli run: no folder for the run's journal (neither XDG_STATE_HOME nor "
                 "HOME is set): nothing was done (give --no-journal to run without one)\n");
    return kExitFailures;
  }
  RunFlow flow(line.request, RunStages::Real({journals, VersionText()}));
  RunResult result;
  result.stopped = StopSignals::Received() != 0;
  if (!result.stopped) result = RunToEnd(flow, observer);
  return ReportRunEnd(codec, flow, result, observer, line.json);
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

// Reads the command line into `line`; the exit code of a usage error, if any.
std::optional<int> ReadRunCommandLine(const Args& args, Codec& codec, RunCommandLine& line) {
  static constexpr const OptionSpec& kStep = Option("--step");
  static constexpr const OptionSpec& kSkip = Option("--skip-ext");
  static constexpr const OptionSpec& kDryRun = Option("--dry-run");
  static constexpr const OptionSpec& kOutput = Option("--output");
  static constexpr const OptionSpec& kJobs = Option("--jobs");
  static constexpr const OptionSpec& kResume = Option("--resume");
  ParsedOptions parsed;
  if (auto done = ParseCommandArgs(Command::Run, args, parsed)) return done;
  RenameOptions options;
  if (auto error = ApplyRenameOptions(parsed.options, codec, options)) {
    return UsageError("run", *error);
  }
  StepChoices steps;
  if (auto error = ReadStepOptions(parsed.options, codec, options, steps)) {
    return UsageError("run", *error);
  }
  std::vector<std::string> skipped = steps.preset.skipExtensions;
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
      // No entry is empty: a forgotten value ("$EXT" unset) must not pass unnoticed.
      if (TrimControlBytes(*text).empty()) {
        return UsageError("run",
                          "option --skip-ext needs an extension list entry (\".jpg\", or "
                          "\"无扩展名\"), not an empty text");
      }
      skipped.push_back(TrimControlBytes(*text));
      steps.preset.skipExtensions.push_back(skipped.back());
    }
  }
  if (parsed.positional.size() != 2) return UsageError("run", "give a SOURCE and a TARGET folder");
  const auto source = FolderArgument(codec, parsed.positional[0]);
  const auto target = FolderArgument(codec, parsed.positional[1]);
  if (!source || !target) return UsageError("run", "SOURCE and TARGET must be non-empty UTF-8");
  const bool quiet = parsed.Has(kQuietOption.longName);
  const bool dryRun = parsed.Has(kDryRun.longName);
  const bool resume = parsed.Has(kResume.longName);
  if (resume && dryRun) return UsageError("run", "--resume and --dry-run do not go together");
  if (const auto unusable = FindUnusableNameText(options, OperationState{})) {
    // Every rename would fail after its copy was made: refuse before anything is written.
    return UsageError("run", std::string("option ") + OptionOfBox(unusable->box) +
                                 ": the text holds " +
                                 (unusable->found == '/' ? "\"/\"" : "a NUL byte") +
                                 ", which no file name can hold");
  }
  RunRequest& request = line.request;
  if (auto failed = OpenFormatToolsOrExit("run", options, request.state)) return failed;
  std::string stepError;
  request.steps = CompileSteps(steps, options, stepError);
  if (!request.steps && steps.Given()) return UsageError("run", stepError);
  if (request.steps) request.fields = std::make_shared<MediaFieldReader>();
  if (!steps.savePreset.empty()) {
    const std::string folder = PresetFolder(QueryProgramLocation(codec), codec);
    const auto failed = folder.empty() ? std::optional<std::string>("no presets folder")
                                       : SavePreset(folder, steps.savePreset, steps.preset, codec);
    if (failed) {
      std::cerr << "flarnom-cli run: the preset cannot be saved: " << *failed << "\n";
      return kExitFailures;
    }
  }
  const bool drawBar = !quiet && StderrIsTerminal();
  request.source = *source;
  request.target = *target;
  request.options = options;
  // The survey is walked only when its list or its count is used: to untick,
  // or to scale the bar; else every file is wanted.
  request.surveyFirst = !skipped.empty() || drawBar;
  if (!request.surveyFirst) request.list.TickUnlisted();
  request.untick = std::move(skipped);
  request.workers = workers;
  request.mode = dryRun ? RunMode::DryRun : RunMode::Pass;
  request.resume = resume;
  line.quiet = quiet;
  line.json = json;
  line.drawBar = drawBar;
  line.journal = !parsed.Has(Option("--no-journal").longName);
  return std::nullopt;
}

}  // namespace

// The command: its request, then its flow to the end, with a line a file and a summary.
int RunRunCommand(const Args& args) {
  Codec codec;
  RunCommandLine line;
  if (const auto usageError = ReadRunCommandLine(args, codec, line)) return *usageError;
  return RunAndReport(codec, line);
}

}  // namespace flarnom::cli
