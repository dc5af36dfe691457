#include "platform/link_access.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <functional>
#include <vector>

#include "platform/fs_error.h"
#include "platform/sys_calls.h"

namespace flarnom {
namespace {

// A user's file system identity: the groups it reads by.
struct Identity {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
};

// The identity `uid` logs in with; a user without an entry has only the
// link's group (whoever made a link made it with its group).
Identity IdentityOf(uid_t uid, gid_t linkGid) {
  Identity id{uid, linkGid, {}};
  std::vector<char> buffer(16384);
  struct passwd entry, *found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return id;
  id.gid = entry.pw_gid;
  int count = 64;
  id.groups.resize(static_cast<std::size_t>(count));
  if (::getgrouplist(entry.pw_name, entry.pw_gid, id.groups.data(), &count) < 0) {
    id.groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(entry.pw_name, entry.pw_gid, id.groups.data(), &count) < 0) count = 0;
  }
  id.groups.resize(static_cast<std::size_t>(count));
  return id;
}

// Whether `id` may read the file of `st` by its permission bits; root may read any.
bool BitsLetRead(const Identity& id, const struct stat& st) {
  if (id.uid == 0) return true;
  if (id.uid == st.st_uid) return st.st_mode & S_IRUSR;
  bool inGroup = id.gid == st.st_gid;
  for (gid_t g : id.groups) inGroup = inGroup || g == st.st_gid;
  return st.st_mode & (inGroup ? S_IRGRP : S_IROTH);
}

// Runs `work` on this thread with `id` as its file system identity, then
// takes this thread's own back. The raw system calls change this thread
// alone (glibc's wrappers of setgroups would change every thread). False
// when the identity could not be taken (or given back: then nothing runs on).
bool AsIdentity(const Identity& id, const std::function<void()>& work) {
  std::vector<gid_t> own(static_cast<std::size_t>(::getgroups(0, nullptr)));
  if (::getgroups(static_cast<int>(own.size()), own.data()) < 0) return false;
  const uid_t ownUid = ::geteuid();
  const gid_t ownGid = ::getegid();
  if (::syscall(SYS_setgroups, id.groups.size(), id.groups.data()) != 0) return false;
  ::syscall(SYS_setfsgid, id.gid);
  ::syscall(SYS_setfsuid, id.uid);
  // setfsuid tells the old value only: asked again to see that it took.
  const bool taken = static_cast<uid_t>(::syscall(SYS_setfsuid, -1)) == id.uid &&
                     static_cast<gid_t>(::syscall(SYS_setfsgid, -1)) == id.gid;
  if (taken) work();
  ::syscall(SYS_setfsuid, ownUid);
  ::syscall(SYS_setfsgid, ownGid);
  if (::syscall(SYS_setgroups, own.size(), own.data()) != 0) std::terminate();
  return taken;
}

// The link `name` of `dirFd`, when another user owns it: its identity.
bool OthersLink(int dirFd, const char* name, Identity& owner) {
  struct stat link;
  if (::fstatat(dirFd, name, &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode) ||
      link.st_uid == ::geteuid()) {
    return false;
  }
  owner = IdentityOf(link.st_uid, link.st_gid);
  return true;
}

// `check` (an open or an access check, 0 or an errno value) of what the link
// leads to, as far as its owner `owner` may read it.
int AsLinkOwner(int dirFd, const char* name, const Identity& owner,
                const std::function<int()>& check) {
  if (::geteuid() == 0) {
    int error = kLinkOwnerCannotRead;
    if (!AsIdentity(owner, [&] { error = check(); })) return kLinkOwnerCannotRead;
    return error == EACCES ? kLinkOwnerCannotRead : error;
  }
  struct stat st;
  if (::fstatat(dirFd, name, &st, 0) != 0) return errno;
  return BitsLetRead(owner, st) ? check() : kLinkOwnerCannotRead;
}

}  // namespace

int OpenForReading(int dirFd, const char* name, int flags, int& fd) {
  // Not following a link at first: what is no link is opened at once, and
  // cannot become one between a look and the open.
  fd = sys::openat(dirFd, name, flags | O_NOFOLLOW);
  if (fd >= 0) return 0;
  if (errno != ELOOP) return errno;
  Identity owner;
  if (!OthersLink(dirFd, name, owner)) {
    fd = sys::openat(dirFd, name, flags);
    return fd >= 0 ? 0 : errno;
  }
  return AsLinkOwner(dirFd, name, owner, [&] {
    fd = sys::openat(dirFd, name, flags);
    return fd >= 0 ? 0 : errno;
  });
}

int LinkAwareReadRefusal(int dirFd, const char* name) {
  const auto access = [&] { return ::faccessat(dirFd, name, R_OK, AT_EACCESS) == 0 ? 0 : errno; };
  Identity owner;
  return OthersLink(dirFd, name, owner) ? AsLinkOwner(dirFd, name, owner, access) : access();
}

}  // namespace flarnom
