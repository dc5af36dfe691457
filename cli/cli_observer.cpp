#include "cli/cli_observer.h"

#include <algorithm>
#include <cstdio>

#include "cli/json_lines.h"
#include "cli/run_report.h"
#include "cli/stop_signals.h"

namespace flarnom::cli {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

bool IsClash(FileOutcome outcome) {
  return outcome == FileOutcome::CounterAdded || outcome == FileOutcome::ExistingRenamed;
}

}  // namespace

CliObserver::CliObserver(Codec& codec, bool printFiles, bool drawBar)
    : codec_(codec),
      printFiles_(printFiles),
      drawBar_(drawBar),
      shownSources_(codec),
      shownTargets_(codec) {}

void CliObserver::RunBegun(RunStage stage, int maximum) {
  stage_ = stage;
  maximum_ = maximum > 0 ? maximum : 1;
  position_ = 0;
  files_ = 0;
  start_ = lastDraw_ = Clock::now();
}

void CliObserver::FileFinished(const FileEvent& event) {
  if (event.count != 0) {
    files_ = event.count;
    Step();
  }
  if (stage_ == RunStage::Survey) return;
  const FileRecord& record = event.record;
  if (IsClash(record.outcome)) NoteClash(record);
  if (printFiles_) PrintLine(event);
}

void CliObserver::NoteClash(const FileRecord& record) {
  ++clashes_;
  // A file of the target renamed in the copy's place is a failure, which says so.
  if (!noteClashes_ || json_ || record.outcome != FileOutcome::CounterAdded) return;
  std::fprintf(
      stderr, "flarnom-cli run: note: its new name is taken, the counter goes in: %s -> %s\n",
      ShowText(codec_, record.sourcePath).c_str(), ShowText(codec_, record.targetPath).c_str());
}

void CliObserver::PrintLine(const FileEvent& event) {
  if (json_) {
    const std::string line = JsonFileLine(codec_, event.record, event.folder);
    std::fwrite(line.data(), 1, line.size(), stdout);
  } else {
    // The files done: counted, and no failure (nor a file of the target renamed in its place);
    // and the folders renamed in place, which end in "/".
    if ((event.count == 0 && !event.folder) || event.record.reason) return;
    const std::string_view end = event.folder ? "/\n" : "\n";
    line_.clear();
    shownSources_.AppendShown(event.sourcePath, line_);
    if (event.folder) line_.append(1, '/');
    line_.append(" -> ");
    shownTargets_.AppendShown(event.record.targetPath, line_);
    line_.append(end);
    std::fwrite(line_.data(), 1, line_.size(), stdout);
  }
  if (std::ferror(stdout)) outputFailed_ = true;
}

void CliObserver::RunEnded(const RunResult& result) {
  if (stage_ == RunStage::Survey) expectedFiles_ = result.filesHandled;
  if (!drawBar_) return;
  Draw();
  std::fputc('\n', stderr);
}

bool CliObserver::StopRequested() { return outputFailed_ || StopSignals::Received() != 0; }

void CliObserver::Step() {
  if (position_ < maximum_) ++position_;
  // The clock is read only when a bar is drawn at all; it is cheap (vDSO).
  if (drawBar_) {
    const auto now = Clock::now();
    if (now - lastDraw_ >= kRedrawInterval) {
      lastDraw_ = now;
      Draw();
    }
  }
}

void CliObserver::Draw() {
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  const bool scaled = expectedFiles_ > 0 && stage_ != RunStage::Survey;
  const long long done = scaled ? std::min(files_, expectedFiles_) : position_;
  const long long total = scaled ? expectedFiles_ : maximum_;
  const int filled = static_cast<int>(done * kBarWidth / total);
  // "\033[K" clears what a longer line drawn before left on the right.
  char line[160];
  std::snprintf(line, sizeof line, "\r[%-*s] %d files, %.0f files/s\033[K", kBarWidth,
                std::string(static_cast<std::size_t>(filled), '#').c_str(), files_,
                seconds > 0 ? files_ / seconds : 0.0);
  std::fputs(line, stderr);
}

}  // namespace flarnom::cli
