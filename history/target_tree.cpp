/*
 * Walks a relative path down from the top folder by open handles, checking each level against the
 * fence, and keeps the last folder for repeated requests.
 */
#include "history/target_tree.h"

#include <cerrno>

#include "history/relative_path.h"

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
  // Reached only after a whole walk, so a failed one leaves path and folder matching; pointers
  // handed out earlier now see the new folder.
  lastPath_.assign(path);
  last_ = std::move(folder);
  out = &last_;
  return 0;
}

int TargetTree::OpenChild(const OpenFolder& parent, std::string_view name, OpenFolder& out) {
  // Never through a link (kLinkInTheWay), never out of the parent.
  if (const int error = fs_.OpenSubFolder(parent, std::string(name), out)) return error;
  FolderStat opened;
  if (const int error = fs_.StatFolder(out, opened)) return error;
  // Checked at each level: with b fenced, a/b/c stops at b.
  if (fence_ && opened.id == *fence_) return kInsideFence;
  return 0;
}

}  // namespace flarnom
