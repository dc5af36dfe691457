#pragma once
// Where a pass reports each file operation once it has been done, so that the
// run can be taken back later (history/ keeps them in a journal). Names are
// the bytes the disk holds. A path below the top target folder is relative to
// it: disk names joined by "/", and "" for the top folder itself. Calls come
// from the thread that runs the pass; an implementation keeps them cheap.

#include <cstdint>
#include <string_view>

#include "platform/file_stamp.h"
#include "platform/open_folder.h"

namespace flarnom {

struct TopFolders {
  FolderId source;
  FolderId target;
  bool inPlace = false;   // the target is the source: files are renamed where they are
  int createdLevels = 0;  // levels of the target's path this run made (itself, then parents)
};

class OperationLog {
 public:
  virtual ~OperationLog() = default;
  // Both top folders are open; comes before every other call, at most once.
  virtual void TopFoldersOpened(const TopFolders& top) = 0;
  // A folder this run made.
  virtual void FolderCreated(std::string_view path) = 0;
  // A copy this run made, as it stands now that it has its name `name` in `folder`.
  virtual void CopyMade(std::string_view folder, std::string_view name, const FileStamp& stamp) = 0;
  // A file renamed from `from` to `to` in the folder `folder`.
  virtual void Renamed(std::string_view folder, std::string_view from, std::string_view to) = 0;
  // The run is over (done, stopped or ended by an error) after handling `files` files.
  virtual void RunEnded(int32_t files, bool stopped) = 0;
};

// A log that keeps nothing.
class NullOperationLog : public OperationLog {
 public:
  void TopFoldersOpened(const TopFolders&) override {}
  void FolderCreated(std::string_view) override {}
  void CopyMade(std::string_view, std::string_view, const FileStamp&) override {}
  void Renamed(std::string_view, std::string_view, std::string_view) override {}
  void RunEnded(int32_t, bool) override {}
};

}  // namespace flarnom
