#pragma once
// Mounts and user namespaces for a test, made in a child process of its own
// so that nothing outside the child ever sees them (see RunInChild).

#include <fcntl.h>
#include <linux/mount.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace flarnom::test {

inline bool WriteText(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  const bool written =
      fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0) ::close(fd);
  return written;
}

// ThreadSanitizer starts a thread of its own in every forked child, and a
// process of more than one thread cannot go into a new user namespace.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kChildrenCanMakeUserNamespaces = false;
#else
inline constexpr bool kChildrenCanMakeUserNamespaces = true;
#endif

// The calling process goes into a user namespace of its own where only root
// (as itself) is mapped, as `unshare -Ur` does; true when done.
inline bool UseUserNamespaceOfRootOnly() {
  return ::unshare(CLONE_NEWUSER) == 0 && WriteText("/proc/self/setgroups", "deny") &&
         WriteText("/proc/self/uid_map", "0 0 1") && WriteText("/proc/self/gid_map", "0 0 1");
}

// The calling process gets mounts of its own; true when done.
inline bool UsePrivateMounts() {
  return ::unshare(CLONE_NEWNS) == 0 &&
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Mounts `from` again at `to`, seen through the id mapping `map` ("0 0 1000":
// ids 0-999 as they are, every other owner unmapped); true when done.
inline bool MountIdMapped(const std::string& from, const std::string& to, const std::string& map) {
  int ready[2];
  if (::pipe(ready) != 0) return false;
  const pid_t holder = ::fork();  // keeps a user namespace alive while its ids are mapped
  if (holder == 0) {
    char c = ::unshare(CLONE_NEWUSER) == 0 ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char c = 'n';
  const bool started = ::read(ready[0], &c, 1) == 1 && c == 'y';
  ::close(ready[0]);
  ::close(ready[1]);
  const std::string proc = "/proc/" + std::to_string(holder);
  bool done = started && WriteText(proc + "/uid_map", map) && WriteText(proc + "/gid_map", map);
  const int userNs = done ? ::open((proc + "/ns/user").c_str(), O_RDONLY | O_CLOEXEC) : -1;
  const int tree = userNs >= 0 ? static_cast<int>(::syscall(SYS_open_tree, AT_FDCWD, from.c_str(),
                                                            OPEN_TREE_CLONE | OPEN_TREE_CLOEXEC))
                               : -1;
  mount_attr attr{};
  attr.attr_set = MOUNT_ATTR_IDMAP;
  attr.userns_fd = static_cast<uint64_t>(userNs);
  done = tree >= 0 &&
         ::syscall(SYS_mount_setattr, tree, "", AT_EMPTY_PATH, &attr, sizeof attr) == 0 &&
         ::syscall(SYS_move_mount, tree, "", AT_FDCWD, to.c_str(), MOVE_MOUNT_F_EMPTY_PATH) == 0;
  if (tree >= 0) ::close(tree);
  if (userNs >= 0) ::close(userNs);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  return done;
}

}  // namespace flarnom::test
