/*
 * Turns a pass's progress calls into a bar on stderr and lines on stdout. A text line takes
 * several calls in order: SetFileCount arms it, SetSourcePath keeps the source, SetTargetPath
 * writes it and disarms. JSON lines come whole from FileFinished instead. BeginProgress has to
 * precede the steps, as it starts the clock behind the rate. A failed write to stdout is
 * remembered and reaches the pass through StopRequested.
 */
#include "cli/cli_progress_sink.h"

#include <algorithm>
#include <cstdio>

#include "cli/json_lines.h"
#include "cli/run_report.h"
#include "cli/stop_signals.h"

namespace flarnom::cli {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

}  // namespace

CliProgressSink::CliProgressSink(Codec& codec, bool printHandledFiles, bool drawBar)
    : codec_(codec),
      printHandledFiles_(printHandledFiles),
      drawBar_(drawBar),
      shownSources_(codec),
      shownTargets_(codec) {}

void CliProgressSink::SetFileCount(int32_t count) {
  files_ = count;
  // Reads lastFileDone_, so SetFileDone has to be called for this file before its count is set.
  handledFilePending_ = printHandledFiles_ && !json_ && lastFileDone_;
}

void CliProgressSink::FileFinished(const FileRecord& record) {
  if (record.outcome == FileOutcome::CounterAdded ||
      record.outcome == FileOutcome::ExistingRenamed) {
    // Counted whether or not notes are printed, since clashes() does not depend on them.
    ++clashes_;
  }
  if (noteClashes_ && !json_ &&
      (record.outcome == FileOutcome::CounterAdded ||
       record.outcome == FileOutcome::ExistingRenamed)) {
    std::fprintf(stderr, "flarnom-cli run: note: %s: %s -> %s\n",
                 record.outcome == FileOutcome::CounterAdded
                     ? "its new name is taken, the counter goes in"
                     : "a file of its name in the target is renamed in place of the copy",
                 ShowText(codec_, record.sourcePath).c_str(),
                 ShowText(codec_, record.targetPath).c_str());
  }
  if (!printHandledFiles_ || !json_) return;
  const std::string line = JsonFileLine(codec_, record);
  std::fwrite(line.data(), 1, line.size(), stdout);
  // stdout may be buffered, so a failure can show only at a later write; the stream's error flag
  // stays set until then.
  if (std::ferror(stdout)) outputFailed_ = true;
}

void CliProgressSink::SetSourcePath(std::string_view path) {
  // Copied, because the line is written only when the target path arrives in a later call.
  if (handledFilePending_) pendingSource_.assign(path);
}

void CliProgressSink::SetTargetPath(std::string_view path) {
  if (!handledFilePending_) return;
  // Disarmed at once, so further target paths print nothing until SetFileCount arms the next line.
  handledFilePending_ = false;
  line_.clear();
  shownSources_.AppendShown(pendingSource_, line_);
  line_.append(" -> ");
  shownTargets_.AppendShown(path, line_);
  line_.append(1, '\n');
  std::fwrite(line_.data(), 1, line_.size(), stdout);
  if (std::ferror(stdout)) outputFailed_ = true;
}

bool CliProgressSink::StopRequested() { return outputFailed_ || StopSignals::Received() != 0; }

void CliProgressSink::BeginProgress(int maximum) {
  // At least 1, because Draw divides by it.
  maximum_ = maximum > 0 ? maximum : 1;
  position_ = 0;
  start_ = lastDraw_ = Clock::now();
}

void CliProgressSink::StepProgress() {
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

void CliProgressSink::EndProgress() {
  if (!drawBar_) return;
  // Drawn regardless of the redraw interval, so the bar ends on the final count.
  Draw();
  std::fputc('\n', stderr);
}

void CliProgressSink::Draw() {
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  // Capped, so that more files than the survey found cannot push the bar past its width.
  const long long done = expectedFiles_ > 0 ? std::min(files_, expectedFiles_) : position_;
  const long long total = expectedFiles_ > 0 ? expectedFiles_ : maximum_;
  // 45 of 120 files fill 45 * 30 / 120 = 11 marks, rounded down; long long keeps the product from
  // overflowing.
  const int filled = static_cast<int>(done * kBarWidth / total);
  // "\033[K" clears what a longer line drawn before left on the right.
  char line[160];
  std::snprintf(line, sizeof line, "\r[%-*s] %d files, %.0f files/s\033[K", kBarWidth,
                std::string(static_cast<std::size_t>(filled), '#').c_str(), files_,
                seconds > 0 ? files_ / seconds : 0.0);
  std::fputs(line, stderr);
}

}  // namespace flarnom::cli
