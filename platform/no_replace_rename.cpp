#include "platform/no_replace_rename.h"
#include "platform/sys_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace flarnom {

int NoReplaceRename::operator()(int folderFd, const char* from, const char* to) {
  if (!refused_) {
    if (sys::renameat2(folderFd, from, folderFd, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    refused_ = true;
  }
  // A link is never made over an existing name, so this cannot replace either.
  if (sys::linkat(folderFd, from, folderFd, to, 0) != 0) return errno;
  if (sys::unlinkat(folderFd, from, 0) != 0) {
    const int error = errno;
    sys::unlinkat(folderFd, to, 0);
    return error;
  }
  return 0;
}

}  // namespace flarnom
