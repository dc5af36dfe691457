#pragma once
// An observer that keeps what a run showed, for the survey and pass tests:
// the labels and the bar as calls in the order the window would set them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/reason_english.h"
#include "core/run_observer.h"

namespace flarnom::test {

// A FileRecord whose texts outlive the event.
struct KeptRecord {
  std::string sourcePath, targetPath, reason;
  FileOutcome outcome = FileOutcome::Renamed;
};

class RecordingSink : public RunObserver {
 public:
  // Every call in order: "count 3", "source <path>", "target <path>", "begin 20000", "step", "end".
  std::vector<std::string> calls;
  int steps = 0;
  // A pass's word on each handled file, in order: done (copied and renamed) or not.
  std::vector<bool> done;
  // A pass's or a dry run's record of each entry, shown or not, in order.
  std::vector<KeptRecord> records;
  // Each run's stage, in the order begun.
  std::vector<RunStage> stages;
  // Asked before each entry: stop once this many files have been counted (-1: never).
  int stopAfterFiles = -1;

  void RunBegun(RunStage stage, int maximum) override {
    stage_ = stage;
    stages.push_back(stage);
    calls.push_back("begin " + std::to_string(maximum));
  }
  void FolderListed() override { Step(); }
  void FileFinished(const FileEvent& event) override {
    if (stage_ != RunStage::Survey) Keep(event.record);
    if (!event.shown) return;  // no label moves
    if (event.count > 0) {
      if (stage_ != RunStage::Survey) done.push_back(event.record.outcome != FileOutcome::Failed);
      calls.push_back("count " + std::to_string(event.count));
      ++files_;
      Step();
    }
    calls.push_back("source " + std::string(event.sourcePath));
    if (stage_ != RunStage::Survey) calls.push_back("target " + std::string(event.lastTargetPath));
  }
  void FolderLeft(std::string_view lastSourcePath) override {
    calls.push_back("source " + std::string(lastSourcePath));
  }
  void RunEnded(const RunResult&) override { calls.push_back("end"); }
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
  void Step() {
    calls.push_back("step");
    ++steps;
  }
  void Keep(const FileRecord& r) {
    records.push_back({std::string(r.sourcePath), std::string(r.targetPath),
                       r.reason ? EnglishReason(*r.reason) : std::string(), r.outcome});
  }

  RunStage stage_ = RunStage::Pass;
  int files_ = 0;
};

}  // namespace flarnom::test
