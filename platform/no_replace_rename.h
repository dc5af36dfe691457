#pragma once
// A rename inside one folder that never replaces what has the new name.

namespace flarnom {

class NoReplaceRename {
 public:
  // Renames `from` to `to` in the folder `folderFd`: 0, EEXIST when `to` is
  // taken (by anything, a folder or a link too), or the reason.
  int operator()(int folderFd, const char* from, const char* to);

 private:
  // The ways below the kernel's own no-replace rename, each taken once the
  // one above it was refused (by a file system that lacks it: FUSE drivers,
  // network file systems).
  int LinkThenUnlink(int folderFd, const char* from, const char* to);
  int CheckedRename(int folderFd, const char* from, const char* to);

  bool noReplaceRefused_ = false;  // renameat2 RENAME_NOREPLACE
  bool linkRefused_ = false;       // hard links (FAT, exFAT)
};

}  // namespace flarnom
