#pragma once
// The command line's progress: a bar with the file count and rate on stderr
// when it is a terminal, and for `run` one line per file done on stdout.

#include <chrono>
#include <cstdint>
#include <string>

#include "cli/shown_path_cache.h"
#include "core/progress_sink.h"
#include "platform/codec.h"

namespace flarnom::cli {

class CliProgressSink : public ProgressSink {
 public:
  CliProgressSink(Codec& codec, bool printHandledFiles, bool drawBar);

  // Each file as a JSON line instead of "SOURCE -> TARGET" (handled files only).
  void PrintJson() { json_ = true; }
  // A dry run: a taken name and a target file to be renamed are noted on stderr.
  void NoteClashes() { noteClashes_ = true; }
  void FileFinished(const FileRecord& record) override;

  // A pass sets the file count only for a handled file, just before showing
  // its source and target path: that pair makes the file's line, when the
  // file was done (a failed one is reported with its reason instead).
  void SetFileDone(bool done) override { lastFileDone_ = done; }
  void SetFileCount(int32_t count) override;
  void SetSourcePath(std::string_view path) override;
  void SetTargetPath(std::string_view path) override;
  void BeginProgress(int maximum) override;
  void StepProgress() override;
  void EndProgress() override;
  // A stop signal came, or the output cannot be written any more.
  bool StopRequested() override;

  // Scales the bar to the files a survey found, instead of the walk's fixed steps.
  void ScaleToFiles(int32_t files) { expectedFiles_ = files; }
  // A write to stdout failed (a closed pipe, a full disk): the run stops.
  bool outputFailed() const { return outputFailed_; }
  // Files whose new name was taken (counter added) or whose copy's place a
  // target file of the old name took (renamed instead).
  int clashes() const { return clashes_; }

 private:
  void Draw();

  using Clock = std::chrono::steady_clock;
  Codec& codec_;
  const bool printHandledFiles_;
  const bool drawBar_;
  bool json_ = false;
  bool noteClashes_ = false;
  bool handledFilePending_ = false;
  bool lastFileDone_ = true;
  std::string pendingSource_;
  std::string line_;  // the handled file's line, its room kept from file to file
  ShownPathCache shownSources_, shownTargets_;
  int32_t files_ = 0;
  int32_t expectedFiles_ = 0;  // 0: the bar follows the walk's steps
  bool outputFailed_ = false;
  int clashes_ = 0;
  int maximum_ = kProgressMaximum;
  int position_ = 0;
  Clock::time_point start_, lastDraw_;
};

}  // namespace flarnom::cli
