#pragma once
// A rename inside one folder that never replaces what has the new name.

namespace flarnom {

class NoReplaceRename {
 public:
  // Renames `from` to `to` in the folder `folderFd`: 0, EEXIST when `to` is
  // taken (by anything, a folder or a link too), or the reason.
  int operator()(int folderFd, const char* from, const char* to);

 private:
  bool refused_ = false;  // renameat2 RENAME_NOREPLACE unsupported: link and unlink
};

}  // namespace flarnom
