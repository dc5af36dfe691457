#pragma once
// A progress sink that keeps what a run showed, for the survey and pass tests.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/progress_sink.h"

namespace flarnom::test {

class RecordingSink : public ProgressSink {
 public:
  // Every call in order: "count 3", "source <path>", "target <path>", "begin 20000", "step", "end".
  std::vector<std::string> calls;
  int steps = 0;
  // A pass's word on each handled file, in order: done (copied and renamed) or not.
  std::vector<bool> done;
  // Asked before each entry: stop once this many files have been counted (-1: never).
  int stopAfterFiles = -1;

  void SetFileDone(bool fileDone) override { done.push_back(fileDone); }
  void SetFileCount(int32_t count) override {
    calls.push_back("count " + std::to_string(count));
    ++files_;
  }
  void SetSourcePath(std::string_view path) override {
    calls.push_back("source " + std::string(path));
  }
  void SetTargetPath(std::string_view path) override {
    calls.push_back("target " + std::string(path));
  }
  void BeginProgress(int maximum) override { calls.push_back("begin " + std::to_string(maximum)); }
  void StepProgress() override {
    calls.push_back("step");
    ++steps;
  }
  void EndProgress() override { calls.push_back("end"); }
  bool StopRequested() override { return stopAfterFiles >= 0 && files_ >= stopAfterFiles; }

  // Label texts, in the order they were set.
  std::vector<std::string> Calls(std::string_view kind) const {
    std::vector<std::string> out;
    for (const auto& c : calls) {
      if (c.rfind(std::string(kind) + " ", 0) == 0) out.push_back(c.substr(kind.size() + 1));
    }
    return out;
  }

 private:
  int files_ = 0;
};

}  // namespace flarnom::test
