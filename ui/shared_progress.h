#pragma once
// The progress of a run, written by the worker thread once per file and read by
// the window on a timer. Writes only store values (atomics, and the latest path
// strings under a lock), so showing progress costs the walk next to nothing.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "core/run_observer.h"

namespace flarnom {

// What the window has read so far. Versions tell whether a path was written
// since the last read; a file count of 0 means none was written in this run.
struct ProgressReading {
  int32_t fileCount = 0;
  uint64_t sourceVersion = 0;
  uint64_t targetVersion = 0;
  std::string sourcePath;
  std::string targetPath;
  int position = 0;
  int maximum = kProgressMaximum;
};

// Shows a run's events on the labels and the bar: the count, the source
// path, and (a pass or a dry run) the folder's last target path.
class SharedProgress : public RunObserver {
 public:
  // Before a run, while no worker is running. A `scale` above 0 replaces the
  // range the run asks for: the steps of the survey that listed the folder, so
  // that the bar of a pass is full at its end however many files there are.
  void Reset(int scale = 0);
  void RequestStop() { stop_.store(true, std::memory_order_relaxed); }

  // Copies the latest values into `reading`; the path strings only when their
  // version has moved since `reading` was filled.
  void Read(ProgressReading& reading) const;

  void RunBegun(RunStage stage, int maximum) override;
  void FolderListed() override { StepProgress(); }
  void FileFinished(const FileEvent& event) override;
  void FolderLeft(std::string_view lastSourcePath) override { SetSourcePath(lastSourcePath); }
  // Keeps the last position: the window shows a run's final state until the next.
  bool StopRequested() override { return stop_.load(std::memory_order_relaxed); }

  // Work counted otherwise than in files and folders (an undo's records):
  // the bar at `done` of `total`.
  void SetPosition(std::size_t done, std::size_t total);

  // The steps taken since Reset, not held at the maximum.
  int steps() const { return steps_.load(std::memory_order_relaxed); }

 private:
  void SetSourcePath(std::string_view path);
  void SetTargetPath(std::string_view path);
  void StepProgress();

  RunStage stage_ = RunStage::Survey;  // the worker's own
  std::atomic<int32_t> fileCount_{0};
  std::atomic<int> position_{0};
  std::atomic<int> maximum_{kProgressMaximum};
  std::atomic<int> steps_{0};
  std::atomic<bool> stop_{false};
  int scale_ = 0;  // set while no worker runs
  mutable std::mutex pathsMutex_;
  uint64_t sourceVersion_ = 0;  // guarded by pathsMutex_
  uint64_t targetVersion_ = 0;
  std::string sourcePath_;
  std::string targetPath_;
};

}  // namespace flarnom
