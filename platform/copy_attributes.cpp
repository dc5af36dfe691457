#include "platform/copy_attributes.h"
#include "platform/sys_calls.h"

#include <acl/libacl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace flarnom {
namespace {

// The attribute the kernel keeps a file's access ACL in: only its presence is
// asked and only it is removed here (libacl has no call to remove an access
// ACL); libacl reads and writes its contents.
constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr std::string_view kUserPrefix = "user.";

struct AclFree {
  void operator()(acl_t acl) const { ::acl_free(acl); }
};
using AclPtr = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

// Linux gives ENOTSUP and EOPNOTSUPP one number, so one test covers both.
static_assert(ENOTSUP == EOPNOTSUPP);
bool Refused(int error) { return error == EOPNOTSUPP; }

// Whether the regular file `fd` has an access ACL beyond its permission bits
// (the ACL's header and its three base entries). A regular file has no
// default ACL to ask for besides, as libacl's acl_extended_fd would.
bool HasExtendedAccessAcl(int fd) {
  constexpr ssize_t kBaseSize = 4 + 3 * 8;
  return ::fgetxattr(fd, kAccessAcl, nullptr, 0) > kBaseSize;
}

int RemoveAccessAcl(int fd) {
  return ::fremovexattr(fd, kAccessAcl) == 0 || errno == ENODATA ? 0 : errno;
}

// The value of attribute `name` of `fd`, read into `value`; false when it went away.
bool ReadAttribute(int fd, const char* name, std::vector<char>& value) {
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew in between
  }
}

// The names of the source's extended attributes, NUL-separated; empty when it
// has none, or its file system has none.
std::vector<char> AttributeNames(int from) {
  std::vector<char> names;
  ssize_t listSize = ::flistxattr(from, nullptr, 0);
  if (listSize <= 0) return names;
  names.resize(static_cast<std::size_t>(listSize));
  listSize = ::flistxattr(from, names.data(), names.size());
  names.resize(listSize > 0 ? static_cast<std::size_t>(listSize) : 0);
  return names;
}

bool HasName(const std::vector<char>& names, const char* wanted) {
  for (std::size_t pos = 0; pos < names.size();) {
    const char* name = names.data() + pos;
    if (std::strcmp(name, wanted) == 0) return true;
    pos += std::strlen(name) + 1;
  }
  return false;
}

// Copies the "user." attributes where the copy's file system takes them.
void CopyUserAttributes(int from, int to, const std::vector<char>& names) {
  std::vector<char> value;
  for (std::size_t pos = 0; pos < names.size();) {
    const char* name = names.data() + pos;
    pos += std::strlen(name) + 1;
    if (std::string_view(name).substr(0, kUserPrefix.size()) != kUserPrefix) continue;
    if (ReadAttribute(from, name, value)) ::fsetxattr(to, name, value.data(), value.size(), 0);
  }
}

// Copies the access ACL. A copy whose file system (or user namespace) takes
// no such ACL gets group bits that grant what the ACL granted the owning
// group, never the mask's (which may include named users' rights).
int CopyAccessAcl(int from, int to, mode_t mode) {
  const AclPtr acl(::acl_get_fd(from));
  // Gone since it was listed: libacl gives the mode's own ACL, nothing to copy.
  if (!acl || ::acl_equiv_mode(acl.get(), nullptr) == 0) return 0;
  if (::acl_set_fd(to, acl.get()) == 0) return 0;
  const int error = errno;
  // EINVAL: a user namespace that maps no id for a user or group the ACL
  // names (a container) cannot take it; the copy is still made. Whatever
  // access ACL the copy inherited from its folder goes first: the group
  // bits below would only change its mask, leaving its named entries.
  if (!Refused(error) && error != EINVAL) return error;
  if (error == EINVAL) {
    if (const int removeError = RemoveAccessAcl(to)) return removeError;
  }
  const int groupBits = AclOwningGroupBits(acl.get());
  if (groupBits >= 0 && sys::fchmod(to, (mode & ~mode_t{070}) | mode_t(groupBits) << 3) != 0) {
    return errno;
  }
  return 0;
}

}  // namespace

mode_t CopyMode(const struct stat& source, uid_t copyOwner, gid_t copyGroup) {
  mode_t mode = source.st_mode & 07777;
  if (source.st_uid != copyOwner) {
    mode &= ~mode_t{S_ISUID | S_ISGID};
  } else if (source.st_gid != copyGroup) {
    mode &= ~mode_t{S_ISGID};
  }
  return mode;
}

int AclOwningGroupBits(acl_t acl) {
  int group = -1, mask = -1;
  acl_entry_t entry;
  for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1;
       which = ACL_NEXT_ENTRY) {
    acl_tag_t tag;
    acl_permset_t permissions;
    if (::acl_get_tag_type(entry, &tag) != 0 || ::acl_get_permset(entry, &permissions) != 0) {
      return -1;
    }
    const int bits = (::acl_get_perm(permissions, ACL_READ) == 1 ? 4 : 0) |
                     (::acl_get_perm(permissions, ACL_WRITE) == 1 ? 2 : 0) |
                     (::acl_get_perm(permissions, ACL_EXECUTE) == 1 ? 1 : 0);
    if (tag == ACL_GROUP_OBJ) group = bits;
    if (tag == ACL_MASK) mask = bits;
  }
  return group >= 0 && mask >= 0 ? (group & mask) : -1;
}

// What the target folder gave the copy that its source had not: an access ACL
// inherited from the folder's default ACL, or the folder's group (a
// set-group-ID folder). Either could let others read a copy its source kept
// from them, so the ACL goes, and a group the copy cannot take over from its
// source gets no permission bits. `sourceHasAcl`: the source's attribute list
// names an access ACL (one it does not list is not copied either).
// Each copy is asked, though all copies into one folder are given the same:
// the folder's owner, who may be another user, can change what it gives at
// any moment of the run.
int UndoInheritedAccess(bool sourceHasAcl, const struct stat& source, int to, mode_t& mode) {
  bool changed = false;
  if (!sourceHasAcl && HasExtendedAccessAcl(to)) {
    if (const int error = RemoveAccessAcl(to)) return error;
    changed = true;
  }
  struct stat copy;
  if (::fstat(to, &copy) != 0) return errno;
  if (copy.st_gid != source.st_gid) {
    // A change of group clears the special bits: the mode is set again below.
    if (::fchown(to, static_cast<uid_t>(-1), source.st_gid) != 0) mode &= ~mode_t{070};
    changed = true;
  }
  return changed && sys::fchmod(to, mode) != 0 ? errno : 0;
}

int CopyAttributes(int from, const struct stat& source, int to, mode_t mode, mode_t umask) {
  // Creation stripped the umask's bits (and the special bits may not survive it).
  if ((mode & (umask | 07000)) && sys::fchmod(to, mode) != 0) return errno;
  // Listed once: the list tells whether the source has an ACL as well.
  const std::vector<char> names = AttributeNames(from);
  const bool sourceHasAcl = HasName(names, kAccessAcl);
  if (const int error = UndoInheritedAccess(sourceHasAcl, source, to, mode)) {
    return error;
  }
  CopyUserAttributes(from, to, names);
  if (sourceHasAcl) {
    if (const int error = CopyAccessAcl(from, to, mode)) return error;
  }
  const struct timespec times[2] = {source.st_atim, source.st_mtim};
  return sys::futimens(to, times) == 0 ? 0 : errno;
}

}  // namespace flarnom
