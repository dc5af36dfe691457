#include "history/target_tree.h"

#include <sys/stat.h>

#include <cerrno>

#include "history/relative_path.h"
#include "platform/file_stamp.h"

namespace flarnom {

int TargetTree::Reach(std::string_view path, const OpenFolder*& out) {
  if (path.empty()) {
    out = &top_;
    return 0;
  }
  if (last_.valid() && path == lastPath_) {
    out = &last_;
    return 0;
  }
  const auto names = SplitRelativePath(path);
  if (!names) return ENOENT;
  OpenFolder folder;
  const OpenFolder* parent = &top_;
  for (std::string_view name : *names) {
    OpenFolder child;
    if (const int error = OpenChild(*parent, name, child)) return error;
    folder = std::move(child);
    parent = &folder;
  }
  lastPath_.assign(path);
  last_ = std::move(folder);
  out = &last_;
  return 0;
}

int TargetTree::OpenChild(const OpenFolder& parent, std::string_view name, OpenFolder& out) {
  const std::string diskName(name);
  // What has the name must be a folder itself, and still the same one once open.
  FileStamp before;
  if (const int error = StampEntry(parent.fd(), diskName.c_str(), before)) return error;
  if (before.type == S_IFLNK) return kLinkInTheWay;
  if (before.type != S_IFDIR) return ENOTDIR;
  if (const int error = fs_.OpenSubFolder(parent, diskName, out)) return error;
  FolderStat opened;
  if (const int error = fs_.StatFolder(out, opened)) return error;
  if (opened.id != FolderId{before.device, before.inode}) return kLinkInTheWay;
  if (fence_ && opened.id == *fence_) return kInsideFence;
  return 0;
}

}  // namespace flarnom
