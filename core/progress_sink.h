#pragma once
// Where a survey or a pass reports its progress. Calls come from the thread that
// runs the walk, once per file; an implementation keeps them cheap (store the
// values) and lets a reader on another thread show them at its own pace.

#include <cstdint>
#include <string_view>

#include "core/file_record.h"

namespace flarnom {

inline constexpr int kProgressMaximum = 20000;

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // A pass only, for each handled file just before its count: whether the file
  // was done (copied where it is copied, and renamed) with no failure reported.
  virtual void SetFileDone(bool /*done*/) {}
  // Label3: "文件数:" + count.
  virtual void SetFileCount(int32_t count) = 0;
  // Label7: the current source file (internal code page).
  virtual void SetSourcePath(std::string_view path) = 0;
  // Label8: the last target path of the folder being walked (internal code page).
  virtual void SetTargetPath(std::string_view path) = 0;
  // ProgressBar1: made visible with range 0..maximum and position 0.
  virtual void BeginProgress(int maximum) = 0;
  // ProgressBar1: one step on, held at the maximum.
  virtual void StepProgress() = 0;
  // ProgressBar1: position back to 0 at the end of a run.
  virtual void EndProgress() = 0;
  // A pass only, for every file it handles or leaves out, after its steps (in
  // a dry run, what they would do). The record's texts live only for the call.
  virtual void FileFinished(const FileRecord& /*record*/) {}
  // Asked before each file: true stops the run cleanly after the current file.
  virtual bool StopRequested() { return false; }
};

// A sink that shows nothing.
class NullProgressSink : public ProgressSink {
 public:
  void SetFileCount(int32_t) override {}
  void SetSourcePath(std::string_view) override {}
  void SetTargetPath(std::string_view) override {}
  void BeginProgress(int) override {}
  void StepProgress() override {}
  void EndProgress() override {}
};

}  // namespace flarnom
