#include "platform/no_replace_rename.h"
#include "platform/sys_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace flarnom {
namespace {

// The errors with which a file system says it has no such operation.
bool Unsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }
bool NoLinks(int error) { return Unsupported(error) || error == EPERM || error == EMLINK; }

}  // namespace

int NoReplaceRename::operator()(int folderFd, const char* from, const char* to) {
  int error = 0;
  if (!noReplaceRefused_) {
    if (sys::renameat2(folderFd, from, folderFd, to, RENAME_NOREPLACE) == 0) return 0;
    error = errno;
    if (Unsupported(error)) noReplaceRefused_ = true;
  }
  if (noReplaceRefused_) {
    error = linkRefused_ ? CheckedRename(folderFd, from, to) : LinkThenUnlink(folderFd, from, to);
  }
  return error;
}

int NoReplaceRename::LinkThenUnlink(int folderFd, const char* from, const char* to) {
  // A link is never made over an existing name, so this cannot replace either.
  if (sys::linkat(folderFd, from, folderFd, to, 0) != 0) {
    const int error = errno;
    if (!NoLinks(error)) return error;
    linkRefused_ = true;
    return CheckedRename(folderFd, from, to);
  }
  if (sys::unlinkat(folderFd, from, 0) != 0) {
    const int error = errno;
    sys::unlinkat(folderFd, to, 0);
    return error;
  }
  return 0;
}

// Without either, a plain rename once the name is found free. A file that
// another program makes under that very name between the look and the
// rename is replaced: no run of ours can (the target is locked), and no
// file system that has neither operation offers a way to close that gap.
int NoReplaceRename::CheckedRename(int folderFd, const char* from, const char* to) {
  struct stat st;
  if (::fstatat(folderFd, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return sys::renameat(folderFd, from, folderFd, to) == 0 ? 0 : errno;
}

}  // namespace flarnom
