#include "platform/folder_inheritance.h"

#include <acl/libacl.h>
#include <sys/stat.h>

#include <cerrno>

namespace flarnom {

int AskInheritedAccess(int fd, InheritedAccess& out) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  out.group = st.st_gid;
  // One the system cannot tell (a file system without ACLs) is none.
  out.accessAcl = ::acl_extended_fd(fd) == 1;
  return 0;
}

int FolderInheritance::Of(int fd, InheritedAccess& out) {
  const std::lock_guard lock(mutex_);
  if (!known_) {
    if (const int error = AskInheritedAccess(fd, given_)) return error;
    known_ = true;
  }
  out = given_;
  return 0;
}

}  // namespace flarnom
