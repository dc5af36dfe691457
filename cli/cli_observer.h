#pragma once
// The command line's view of a run's events: a bar with the file count and
// rate on stderr when it is a terminal, and for `run` one line per file on
// stdout ("SOURCE -> TARGET" for each file done, or a JSON object for each
// file met).

#include <chrono>
#include <cstdint>
#include <string>

#include "cli/shown_path_cache.h"
#include "core/run_observer.h"
#include "platform/codec.h"

namespace flarnom::cli {

class CliObserver : public RunObserver {
 public:
  CliObserver(Codec& codec, bool printFiles, bool drawBar);

  // Each file as a JSON line instead of "SOURCE -> TARGET".
  void PrintJson() { json_ = true; }
  // A dry run: a taken name and a target file to be renamed are noted on stderr.
  void NoteClashes() { noteClashes_ = true; }

  void RunBegun(RunStage stage, int maximum) override;
  void FolderListed() override { Step(); }
  void FileFinished(const FileEvent& event) override;
  void RunEnded(const RunResult& result) override;
  // A stop signal came, or the output cannot be written any more.
  bool StopRequested() override;

  // A write to stdout failed (a closed pipe, a full disk): the run stops.
  bool outputFailed() const { return outputFailed_; }
  // Files whose new name was taken (counter added) or whose copy's place a
  // target file of the old name took (renamed instead).
  int clashes() const { return clashes_; }

 private:
  void Step();
  void NoteClash(const FileRecord& record);
  void PrintLine(const FileEvent& event);
  void Draw();

  using Clock = std::chrono::steady_clock;
  Codec& codec_;
  const bool printFiles_;
  const bool drawBar_;
  bool json_ = false;
  bool noteClashes_ = false;
  RunStage stage_ = RunStage::Survey;
  std::string line_;  // the handled file's line, its room kept from file to file
  ShownPathCache shownSources_, shownTargets_;
  int32_t files_ = 0;
  // Files a survey found: the bar of the stages after it follows them
  // rather than the walk's fixed steps.
  int32_t expectedFiles_ = 0;
  bool outputFailed_ = false;
  int clashes_ = 0;
  int maximum_ = kProgressMaximum;
  int position_ = 0;
  Clock::time_point start_, lastDraw_;
};

}  // namespace flarnom::cli
