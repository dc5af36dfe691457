/*
 * Carries a run's counts and paths from the worker to the window. Reset comes before the worker
 * starts, RunBegun then sets the stage and range, and later events move the bar and replace the
 * paths. The counters are separate atomics, so one reading may mix two moments; each path changes
 * together with its version under the mutex.
 */
#include "ui/shared_progress.h"

#include <algorithm>
#include <climits>

namespace flarnom {

void SharedProgress::Reset(int scale) {
  scale_ = scale;
  fileCount_.store(0);
  position_.store(0);
  steps_.store(0);
  maximum_.store(scale > 0 ? scale : kProgressMaximum);
  stop_.store(false);
  std::lock_guard lock(pathsMutex_);
  // Versions start again at 0, so a reading kept from an earlier run could match by chance: start
  // each run with a fresh one.
  sourceVersion_ = targetVersion_ = 0;
  sourcePath_.clear();
  targetPath_.clear();
}

void SharedProgress::Read(ProgressReading& reading) const {
  reading.fileCount = fileCount_.load(std::memory_order_relaxed);
  reading.position = position_.load(std::memory_order_relaxed);
  reading.maximum = maximum_.load(std::memory_order_relaxed);
  std::lock_guard lock(pathsMutex_);
  if (reading.sourceVersion != sourceVersion_) {
    reading.sourceVersion = sourceVersion_;
    reading.sourcePath = sourcePath_;
  }
  if (reading.targetVersion != targetVersion_) {
    reading.targetVersion = targetVersion_;
    reading.targetPath = targetPath_;
  }
}

void SharedProgress::FileFinished(const FileEvent& event) {
  if (!event.shown) return;
  // A count of 0 leaves the number and the bar alone; the paths are still replaced.
  if (event.count != 0) {
    fileCount_.store(event.count, std::memory_order_relaxed);
    StepProgress();
  }
  SetSourcePath(event.sourcePath);
  if (stage_ != RunStage::Survey) SetTargetPath(event.lastTargetPath);
}

void SharedProgress::SetSourcePath(std::string_view path) {
  std::lock_guard lock(pathsMutex_);
  sourcePath_.assign(path);  // reuses the string's buffer: no allocation per file
  ++sourceVersion_;
}

void SharedProgress::SetTargetPath(std::string_view path) {
  std::lock_guard lock(pathsMutex_);
  targetPath_.assign(path);
  ++targetVersion_;
}

void SharedProgress::RunBegun(RunStage stage, int maximum) {
  stage_ = stage;
  maximum_.store(scale_ > 0 ? scale_ : maximum, std::memory_order_relaxed);
  position_.store(0, std::memory_order_relaxed);
}

void SharedProgress::SetPosition(std::size_t done, std::size_t total) {
  const auto bar = [](std::size_t n) {
    return static_cast<int>(std::min<std::size_t>(n, INT_MAX));
  };
  // A total of 0 gives a range of 1, because a range of 0 to 0 makes a Qt progress bar show a busy
  // state.
  maximum_.store(std::max(bar(total), 1), std::memory_order_relaxed);
  position_.store(bar(done), std::memory_order_relaxed);
}

void SharedProgress::StepProgress() {
  // One writer: a load and a store are enough.
  if (const int steps = steps_.load(std::memory_order_relaxed); steps < INT_MAX) {
    steps_.store(steps + 1, std::memory_order_relaxed);
  }
  // With a maximum of 10, the twelfth step leaves the position at 10 and steps_ at 12.
  const int position = position_.load(std::memory_order_relaxed);
  if (position < maximum_.load(std::memory_order_relaxed)) {
    position_.store(position + 1, std::memory_order_relaxed);
  }
}

}  // namespace flarnom
