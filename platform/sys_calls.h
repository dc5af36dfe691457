#pragma once
// The system calls of the copies, the renames and the journals, behind one
// seam. A build with FLARNOM_FAILURE_SEAMS (the test presets) asks the
// failure injector (platform/failure_injector.h) before each, so that a test
// can make it fail on cue; every other build makes the system call itself,
// inline, at no cost. Each returns what its system call returns and sets
// errno as it does.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>

namespace flarnom {

// The system calls behind the seam.
enum class SysCall {
  Open,       // open, openat, openat2
  Read,       // read, pread
  Write,      // write, pwrite
  CopyRange,  // copy_file_range
  Truncate,   // ftruncate
  Chmod,      // fchmod
  SetTimes,   // futimens
  Link,       // linkat
  Rename,     // renameat2, renameat
  Unlink,     // unlinkat
  Close,      // close (the descriptor is closed all the same, as Linux does)
};

// The files one call works on: a descriptor and a name relative to it (a
// name alone is taken from the current folder, a descriptor alone is the file
// it has open), and for a call on two files the second; an open's flags.
struct CallPaths {
  int fd = -1;
  const char* name = nullptr;
  int fd2 = -1;
  const char* name2 = nullptr;
  int flags = 0;
};

// What the seam does with one call: fail with `error`, or go ahead moving at
// most `limit` bytes.
struct Verdict {
  int error = 0;
  std::size_t limit = static_cast<std::size_t>(-1);
};

#ifdef FLARNOM_FAILURE_SEAMS
// The injector's verdict on a call (platform/failure_injector.cpp).
Verdict AskFailureSeam(SysCall call, const CallPaths& paths);
#endif

namespace sys {

// Makes the system call `call` (given the most bytes it may move) unless the
// seam fails it: then `failed`, with errno set.
template <typename Result, typename Call>
inline Result Seam([[maybe_unused]] SysCall kind, [[maybe_unused]] const CallPaths& paths,
                   [[maybe_unused]] Result failed, Call&& call) {
#ifdef FLARNOM_FAILURE_SEAMS
  const Verdict verdict = AskFailureSeam(kind, paths);
  if (verdict.error != 0) {
    errno = verdict.error;
    return failed;
  }
  return call(verdict.limit);
#else
  return call(static_cast<std::size_t>(-1));
#endif
}

inline int open(const char* path, int flags, mode_t mode = 0) {
  return Seam(SysCall::Open, {AT_FDCWD, path, -1, nullptr, flags}, -1,
              [&](std::size_t) { return ::open(path, flags, mode); });
}
inline int openat(int dir, const char* name, int flags, mode_t mode = 0) {
  return Seam(SysCall::Open, {dir, name, -1, nullptr, flags}, -1,
              [&](std::size_t) { return ::openat(dir, name, flags, mode); });
}
// Opens with `flags` the very file that the O_PATH descriptor `path` stands
// for, through /proc (ENOENT where /proc is not there).
inline int reopen(int path, int flags) {
  char name[40];
  std::snprintf(name, sizeof name, "/proc/self/fd/%d", path);
  return Seam(SysCall::Open, {path, nullptr, -1, nullptr, flags}, -1,
              [&](std::size_t) { return ::open(name, flags); });
}
// openat2: `how` as the kernel takes it (linux/openat2.h).
template <typename How>
inline long openat2(int dir, const char* name, How* how) {
  return Seam(SysCall::Open, {dir, name, -1, nullptr, static_cast<int>(how->flags)}, -1L,
              [&](std::size_t) { return ::syscall(SYS_openat2, dir, name, how, sizeof *how); });
}
inline ssize_t read(int fd, void* buffer, std::size_t count) {
  return Seam(SysCall::Read, {fd}, ssize_t{-1},
              [&](std::size_t most) { return ::read(fd, buffer, std::min(count, most)); });
}
inline ssize_t pread(int fd, void* buffer, std::size_t count, off_t at) {
  return Seam(SysCall::Read, {fd}, ssize_t{-1},
              [&](std::size_t most) { return ::pread(fd, buffer, std::min(count, most), at); });
}
inline ssize_t write(int fd, const void* bytes, std::size_t count) {
  return Seam(SysCall::Write, {fd}, ssize_t{-1},
              [&](std::size_t most) { return ::write(fd, bytes, std::min(count, most)); });
}
inline ssize_t pwrite(int fd, const void* bytes, std::size_t count, off_t at) {
  return Seam(SysCall::Write, {fd}, ssize_t{-1},
              [&](std::size_t most) { return ::pwrite(fd, bytes, std::min(count, most), at); });
}
inline ssize_t copy_file_range(int from, loff_t* fromAt, int to, loff_t* toAt, std::size_t count,
                               unsigned flags) {
  return Seam(SysCall::CopyRange, {from, nullptr, to}, ssize_t{-1}, [&](std::size_t most) {
    return ::copy_file_range(from, fromAt, to, toAt, std::min(count, most), flags);
  });
}
inline int ftruncate(int fd, off_t length) {
  return Seam(SysCall::Truncate, {fd}, -1, [&](std::size_t) { return ::ftruncate(fd, length); });
}
inline int fchmod(int fd, mode_t mode) {
  return Seam(SysCall::Chmod, {fd}, -1, [&](std::size_t) { return ::fchmod(fd, mode); });
}
inline int futimens(int fd, const struct timespec times[2]) {
  return Seam(SysCall::SetTimes, {fd}, -1, [&](std::size_t) { return ::futimens(fd, times); });
}
inline int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  return Seam(SysCall::Link, {fromDir, from, toDir, to}, -1,
              [&](std::size_t) { return ::linkat(fromDir, from, toDir, to, flags); });
}
inline int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  return Seam(SysCall::Rename, {fromDir, from, toDir, to}, -1,
              [&](std::size_t) { return ::renameat2(fromDir, from, toDir, to, flags); });
}
inline int renameat(int fromDir, const char* from, int toDir, const char* to) {
  return renameat2(fromDir, from, toDir, to, 0);
}
inline int unlinkat(int dir, const char* name, int flags) {
  return Seam(SysCall::Unlink, {dir, name}, -1,
              [&](std::size_t) { return ::unlinkat(dir, name, flags); });
}
// The descriptor is closed whatever the seam says, as Linux closes it even
// when close reports an error.
inline int close(int fd) {
#ifdef FLARNOM_FAILURE_SEAMS
  const Verdict verdict = AskFailureSeam(SysCall::Close, {fd});
  const int result = ::close(fd);
  if (verdict.error == 0) return result;
  errno = verdict.error;
  return -1;
#else
  return ::close(fd);
#endif
}

}  // namespace sys
}  // namespace flarnom
