#pragma once
// The one stream of events a survey, a dry run or a pass sends as it walks:
// the run's start and end, each folder listed, each entry met (counted,
// planned, done, left out or failed, with what it did on disk), each failure
// or note, and the folders a pass made. The window's labels and tables, the
// command line's lines and the run's journal all read these events. Calls come
// from the thread that runs the walk; an observer keeps them cheap (store the
// values) and lets a reader on another thread show them at its own pace.

#include <cstdint>
#include <string_view>

#include "core/file_record.h"
#include "core/run_result.h"
#include "platform/file_stamp.h"
#include "platform/open_folder.h"

namespace flarnom {

inline constexpr int kProgressMaximum = 20000;

enum class RunStage : uint8_t {
  Survey,  // the extension survey: files counted
  Plan,    // the dry run: what the pass would do, nothing changed
  Pass,    // the copy-and-rename pass
};

// What a pass did on disk for one file, for the run's journal. Names are the
// bytes the disk holds; `folder` is the target folder below the top one (disk
// names joined by "/", "" for the top folder itself). Failed: a file copied
// into `folder` that has neither a copy nor a file renamed in its place.
struct DiskChange {
  // FolderRenamed: in place, a folder given its repaired name after its contents.
  enum class Kind : uint8_t { CopyMade, Renamed, FolderRenamed, Failed } kind = Kind::CopyMade;
  std::string_view folder;
  std::string_view from;  // Renamed: the old name
  std::string_view to;    // the name it has now
  FileStamp stamp;        // the copy as it stood once named, or the renamed file
  // The source file's name in the source folder that `folder` mirrors (the
  // same path below the source top).
  std::string_view sourceName;
};

// Both top folders of a pass are open (a dry run opens none).
struct TopFolders {
  FolderId source;
  FolderId target;
  bool inPlace = false;   // the target is the source: files are renamed where they are
  int createdLevels = 0;  // levels of the target's path this run made (itself, then parents)
  // The tag of the run's temporary names (platform/unnamed_file.h); empty when it makes no copies.
  std::string_view temporaryTag = {};
};

// One entry of a walk, as the labels show it: Label3 (the count), Label7 (the
// source path) and, in a pass or a dry run, Label8 (the last new path in the
// folder's target).
struct FileEvent {
  // Its number among the files counted (survey) or handled (pass); 0 for an
  // entry left out or not shown, which moves neither the count nor the bar.
  int32_t count = 0;
  std::string_view sourcePath = {};
  std::string_view lastTargetPath = {};  // pass and dry run: Label8 after this file
  bool shown = true;       // false: an entry whose name has no form to show; no label moves
  FileRecord record = {};  // pass and dry run: what became of it
  const DiskChange* change = nullptr;  // pass: what was done on disk, when something was
  bool folder = false;                 // the entry is a folder renamed in place (count 0)
};

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // ProgressBar1 made visible with range 0..maximum and position 0.
  virtual void RunBegun(RunStage /*stage*/, int /*maximum*/) {}
  // A folder of the source listed: one step of the bar.
  virtual void FolderListed() {}
  virtual void FileFinished(const FileEvent& /*event*/) {}
  // A survey back in a folder after a sub-folder's walk: Label7 shows that
  // folder's last file again.
  virtual void FolderLeft(std::string_view /*lastSourcePath*/) {}
  // A failure or a note, as it joins the run's report.
  virtual void Reported(const Failure& /*entry*/) {}
  // A pass only.
  virtual void TopFoldersOpened(const TopFolders& /*top*/) {}
  virtual void FolderMade(std::string_view /*belowTop*/) {}
  // Before the first copy into a target folder: one may be written there
  // under a temporary name of the run's tag.
  virtual void CopiesInto(std::string_view /*belowTop*/) {}
  // The run is over (done, stopped or ended by an error); the bar goes back to 0.
  virtual void RunEnded(const RunResult& /*result*/) {}
  // Asked before each entry: true stops the run cleanly after the current file.
  virtual bool StopRequested() { return false; }
};

// Sends every event to two observers; stop is asked of the second (the front end).
class TwoObservers : public RunObserver {
 public:
  TwoObservers(RunObserver& first, RunObserver& second) : a_(first), b_(second) {}
  void RunBegun(RunStage stage, int maximum) override {
    a_.RunBegun(stage, maximum);
    b_.RunBegun(stage, maximum);
  }
  void FolderListed() override {
    a_.FolderListed();
    b_.FolderListed();
  }
  void FileFinished(const FileEvent& event) override {
    a_.FileFinished(event);
    b_.FileFinished(event);
  }
  void FolderLeft(std::string_view path) override {
    a_.FolderLeft(path);
    b_.FolderLeft(path);
  }
  void Reported(const Failure& entry) override {
    a_.Reported(entry);
    b_.Reported(entry);
  }
  void TopFoldersOpened(const TopFolders& top) override {
    a_.TopFoldersOpened(top);
    b_.TopFoldersOpened(top);
  }
  void FolderMade(std::string_view belowTop) override {
    a_.FolderMade(belowTop);
    b_.FolderMade(belowTop);
  }
  void CopiesInto(std::string_view belowTop) override {
    a_.CopiesInto(belowTop);
    b_.CopiesInto(belowTop);
  }
  void RunEnded(const RunResult& result) override {
    a_.RunEnded(result);
    b_.RunEnded(result);
  }
  bool StopRequested() override { return b_.StopRequested(); }

 private:
  RunObserver& a_;
  RunObserver& b_;
};

}  // namespace flarnom
