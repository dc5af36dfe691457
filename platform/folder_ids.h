#pragma once
// The identities of all folders of a tree, found by a walk of folders only:
// a folder met elsewhere (through a bind mount) is known for one of the tree.

#include <cstddef>
#include <optional>
#include <set>
#include <tuple>

#include "platform/open_folder.h"

namespace flarnom {

class FolderIdSet {
 public:
  bool Contains(const FolderId& id) const { return ids_.contains(id); }
  bool Add(const FolderId& id) { return ids_.insert(id).second; }

 private:
  struct Less {
    bool operator()(const FolderId& a, const FolderId& b) const {
      return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
    }
  };
  std::set<FolderId, Less> ids_;
};

// `top` and the folders below it, at most `deepest` levels down. No link is
// followed, and neither `skip` nor a folder met before is entered; a folder
// that cannot be opened (no right, no descriptor left) is left out.
FolderIdSet FolderIdsBelow(const OpenFolder& top, const std::optional<FolderId>& skip,
                           std::size_t deepest);

}  // namespace flarnom
