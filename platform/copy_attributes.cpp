#include "platform/copy_attributes.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace flarnom {
namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr std::string_view kUserPrefix = "user.";

// The kernel's form of an ACL: a version word, then entries of tag, permission and id.
constexpr uint32_t kAclVersion = 2;
constexpr uint32_t kAclGroupObj = 0x04;
constexpr uint32_t kAclMask = 0x10;
constexpr std::size_t kAclHeaderSize = 4;
constexpr std::size_t kAclEntrySize = 8;

// Linux gives ENOTSUP and EOPNOTSUPP one number, so one test covers both.
static_assert(ENOTSUP == EOPNOTSUPP);
bool Refused(int error) { return error == EOPNOTSUPP; }

// The kernel stores the ACL's words little-endian.
uint32_t LittleEndian(const char* p, std::size_t bytes) {
  uint32_t value = 0;
  for (std::size_t i = bytes; i-- > 0;) value = value << 8 | static_cast<unsigned char>(p[i]);
  return value;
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

// Copies the access ACL and the "user." attributes. A copy whose file system
// (or user namespace) takes no such ACL gets group bits that grant what the
// ACL granted the owning group, never the mask's (which may include named
// users' rights).
int CopyExtendedAttributes(int from, int to, mode_t mode, const std::vector<char>& names) {
  std::vector<char> value;
  for (std::size_t pos = 0; pos < names.size();) {
    const char* name = names.data() + pos;
    pos += std::strlen(name) + 1;
    const bool acl = std::strcmp(name, kAccessAcl) == 0;
    if (!acl && std::string_view(name).substr(0, kUserPrefix.size()) != kUserPrefix) continue;
    if (!ReadAttribute(from, name, value)) continue;
    if (::fsetxattr(to, name, value.data(), value.size(), 0) == 0) continue;
    const int error = errno;
    if (!acl) continue;  // "user." attributes go where they are taken
    // EINVAL: a user namespace that maps no id for a user or group the ACL
    // names (a container) cannot take it; the copy is still made. Whatever
    // access ACL the copy inherited from its folder goes first: the group
    // bits below would only change its mask, leaving its named entries.
    if (!Refused(error) && error != EINVAL) return error;
    if (error == EINVAL && ::fremovexattr(to, kAccessAcl) != 0 && errno != ENODATA) return errno;
    const int groupBits = AclOwningGroupBits(value.data(), value.size());
    if (groupBits >= 0 && ::fchmod(to, (mode & ~mode_t{070}) | mode_t(groupBits) << 3) != 0) {
      return errno;
    }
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

int AclOwningGroupBits(const char* acl, std::size_t size) {
  if (size < kAclHeaderSize || (size - kAclHeaderSize) % kAclEntrySize != 0) return -1;
  if (LittleEndian(acl, 4) != kAclVersion) return -1;
  int group = -1, mask = -1;
  for (std::size_t pos = kAclHeaderSize; pos < size; pos += kAclEntrySize) {
    const uint32_t tag = LittleEndian(acl + pos, 2), perm = LittleEndian(acl + pos + 2, 2) & 07;
    if (tag == kAclGroupObj) group = static_cast<int>(perm);
    if (tag == kAclMask) mask = static_cast<int>(perm);
  }
  return group >= 0 && mask >= 0 ? (group & mask) : -1;
}

// What the target folder gave the copy that its source had not: an access ACL
// inherited from the folder's default ACL, or the folder's group (a
// set-group-ID folder). Either could let others read a copy its source kept
// from them, so the ACL goes, and a group the copy cannot take over from its
// source gets no permission bits. `sourceHasAcl`: the source's attribute list
// names an access ACL (one it does not list is not copied either).
int UndoInheritedAccess(bool sourceHasAcl, const struct stat& source, int to, mode_t& mode) {
  bool changed = false;
  if (!sourceHasAcl && ::fgetxattr(to, kAccessAcl, nullptr, 0) >= 0) {
    if (::fremovexattr(to, kAccessAcl) != 0 && errno != ENODATA) return errno;
    changed = true;
  }
  struct stat copy;
  if (::fstat(to, &copy) != 0) return errno;
  if (copy.st_gid != source.st_gid) {
    // A change of group clears the special bits: the mode is set again below.
    if (::fchown(to, static_cast<uid_t>(-1), source.st_gid) != 0) mode &= ~mode_t{070};
    changed = true;
  }
  return changed && ::fchmod(to, mode) != 0 ? errno : 0;
}

int CopyAttributes(int from, const struct stat& source, int to, mode_t mode, mode_t umask) {
  // Creation stripped the umask's bits (and the special bits may not survive it).
  if ((mode & (umask | 07000)) && ::fchmod(to, mode) != 0) return errno;
  // Listed once: the list tells whether the source has an ACL as well.
  const std::vector<char> names = AttributeNames(from);
  if (const int error = UndoInheritedAccess(HasName(names, kAccessAcl), source, to, mode)) {
    return error;
  }
  if (const int error = CopyExtendedAttributes(from, to, mode, names)) return error;
  const struct timespec times[2] = {source.st_atim, source.st_mtim};
  return ::futimens(to, times) == 0 ? 0 : errno;
}

}  // namespace flarnom
