#pragma once
// What a survey or a pass carries through its folder walks, and the steps the
// two walks share: listing a folder, entering a sub-folder, reporting.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_observer.h"
#include "core/run_result.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/walk_limits.h"

namespace flarnom {

// Descriptors a walk leaves for what is open beside it: the standard
// streams, the journal and its folder, the lock of a target, a page read.
inline constexpr std::size_t kDescriptorsBesideTheWalk = 32;

struct WalkContext {
  WalkContext(RunObserver& runObserver, RunResult& runResult)
      : observer(runObserver), result(runResult) {}

  FileSystem fs;
  RunObserver& observer;
  RunResult& result;
  std::vector<FolderId> pathFolders;  // the source folders from the top to the one being walked
  bool ended = false;                 // stopped on request or by an error: walk no further
  StackRoom stack;                    // the walking thread's: each level takes a few calls more
  std::size_t openFileLimit = RaisedOpenFileLimit();
  std::size_t deepestByFiles = SIZE_MAX;  // the levels the open-file limit lets the walk hold open
  // The encoding names that are not UTF-8 are read in (platform/legacy_names.h);
  // empty: GB18030, as the listing reads them.
  std::string legacyCharset;

  // Sets deepestByFiles for a walk that holds `perLevel` descriptors open for
  // each level of folders, and up to `reserved` besides.
  void LimitDepth(std::size_t perLevel, std::size_t reserved);

  void Report(FileOperation operation, std::string path, Reason reason);
  void ReportError(FileOperation operation, std::string path, int error);
  // One more file counted (survey) or handled (pass), held at the largest count.
  void CountFile() {
    if (result.filesHandled < INT32_MAX) ++result.filesHandled;
  }
  // Asked before each entry; true (and the run marked stopped) when the observer asks to stop.
  bool StopRequested();
};

// Lists `folder` completely; reports a failure. False when there is nothing to walk.
bool ListFolder(WalkContext& ctx, const OpenFolder& folder, std::string_view path,
                std::vector<FolderEntry>& entries);
// Reads the names of `entries` that are not UTF-8 in the walk's legacy
// encoding, when it has one of its own; the walk's thread does it.
void ReadLegacyNames(const WalkContext& ctx, std::vector<FolderEntry>& entries);
// The same for a listing made elsewhere, which ended with `error`.
bool ListedFolder(WalkContext& ctx, int error, std::string_view path,
                  const std::vector<FolderEntry>& entries);

// Reports an entry whose name has no form in the internal code page; it is left alone.
void ReportUnconvertible(WalkContext& ctx, std::string_view folderPath, const FolderEntry& entry);

// A link to a folder is noted and never entered: it could lead anywhere.
void ReportFolderLink(WalkContext& ctx, std::string_view folderPath, const FolderEntry& entry);

enum class SubFolderVerdict {
  Walk,         // opened: walk it
  CannotEnter,  // could not be opened, or lies deeper than the walk can go (reported)
  Skipped,      // the target folder, or a folder already on the path (reported)
};

struct SubFolder {
  SubFolderVerdict verdict = SubFolderVerdict::CannotEnter;
  OpenFolder folder;
  FolderStat stat;
};

// Opens a sub-folder of the source for its walk (never through a link),
// unless it is `target` or a folder on the current path, or it lies deeper
// than the walk can go.
SubFolder EnterSubFolder(WalkContext& ctx, const OpenFolder& parent, const FolderEntry& entry,
                         std::string_view path, const std::optional<FolderId>& target);

// EnterSubFolder in two steps: the opening, which any thread may do with its
// own FileSystem, then the verdict, on the walk's thread, which reports.
int OpenForWalk(FileSystem& fs, const OpenFolder& parent, const FolderEntry& entry, SubFolder& sub);
void JudgeSubFolder(WalkContext& ctx, int openError, SubFolder& sub, std::string_view path,
                    const std::optional<FolderId>& target);

// Keeps a folder on the current path while it is walked.
class OnPath {
 public:
  OnPath(WalkContext& ctx, FolderId id) : ctx_(ctx) { ctx_.pathFolders.push_back(id); }
  ~OnPath() { ctx_.pathFolders.pop_back(); }
  OnPath(const OnPath&) = delete;
  OnPath& operator=(const OnPath&) = delete;

 private:
  WalkContext& ctx_;
};

// NameCounter and FileCount are 32-bit and wrap around past the largest value,
// as two's complement arithmetic does, instead of overflowing.
inline int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace flarnom
