/*
 * Wraps POSIX calls on one descriptor and hands back 0 or an error number, with kNotRegularFile
 * for a file of the wrong kind. One of the three opening methods has to succeed before the others
 * have a descriptor to work on. Reads go through pread with an offset of their own, so they leave
 * the position used for writing alone.
 */
#include "platform/append_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/file_io.h"
#include "platform/fs_error.h"
#include "platform/sys_calls.h"

namespace flarnom {

int AppendFile::CreateNew(const std::string& path) {
  // O_CREAT with O_EXCL makes the check and the creation one step: a name already there, even a
  // dangling link, gives EEXIST.
  fd_ = UniqueFd(
      sys::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  return fd_.valid() ? 0 : errno;
}

int AppendFile::CreateScratch(const std::string& folder) {
  // With O_TMPFILE, O_EXCL means the file can't be linked to a name later.
  fd_ = UniqueFd(sys::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600));
  if (fd_.valid()) return 0;
  // These three errors can mean that unnamed files are not supported here, so a named one is
  // tried; others, such as ENOSPC, go back to the caller.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  std::random_device random;
  char name[64];
  std::snprintf(name, sizeof name, "/.flarnom-scratch-%08x%08x", random(), random());
  const std::string path = folder + name;
  fd_ = UniqueFd(
      sys::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd_.valid()) return errno;
  // Removing the name leaves the data reachable through the open descriptor until that is closed.
  if (sys::unlinkat(AT_FDCWD, path.c_str(), 0) != 0) {
    const int error = errno;
    fd_.Close();
    return error;
  }
  return 0;
}

int AppendFile::OpenExisting(const std::string& path) {
  // O_NONBLOCK: a named pipe in its place must not hold the program up.
  fd_ = UniqueFd(sys::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd_.valid()) return errno;
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0) {
    // Saved first, since closing may overwrite errno.
    const int error = errno;
    fd_.Close();
    return error;
  }
  // Checks the opened descriptor, not the path, so the answer holds for the very file that will be
  // used.
  if (!S_ISREG(st.st_mode)) {
    fd_.Close();
    return kNotRegularFile;
  }
  return 0;
}

int AppendFile::OwnedByUs(bool& ours) const {
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0) return errno;
  // Mode 0644 passes, 0664 does not.
  ours = st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  return 0;
}

int AppendFile::Lock() {
  int rc;
  do {
    rc = ::flock(fd_.get(), LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

int AppendFile::ReadAll(std::string& out, std::size_t maxBytes) {
  out.clear();
  char buffer[64 * 1024];
  for (off_t at = 0;;) {
    const ssize_t n = sys::pread(fd_.get(), buffer, sizeof buffer, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    // Tested before appending, so `out` never outgrows `maxBytes`; on EFBIG it keeps the chunks
    // read so far.
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) return EFBIG;
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

int AppendFile::ReadFirstLine(std::string& out, std::size_t maxBytes) {
  out.clear();
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = sys::pread(fd_.get(), buffer, sizeof buffer, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    const std::string_view read(buffer, static_cast<std::size_t>(n));
    const std::size_t end = read.find('\n');
    // Without a newline `end` is npos and the whole chunk is taken; "ab\ncd" adds just "ab".
    out.append(read.substr(0, end));
    // Tested after appending, so on EFBIG `out` may exceed the limit by up to one chunk.
    if (out.size() > maxBytes) return EFBIG;
    if (n == 0 || end != std::string_view::npos) return 0;
    at += n;
  }
}

// Makes one successful read at most, which may fall short of the buffer, so a caller needing more
// must ask again from `offset + got`.
int AppendFile::ReadAt(uint64_t offset, std::span<char> buffer, std::size_t& got) const {
  got = 0;
  for (;;) {
    const ssize_t n =
        sys::pread(fd_.get(), buffer.data(), buffer.size(), static_cast<off_t>(offset));
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int AppendFile::Append(std::string_view bytes) {
  if (!fd_.valid()) return EBADF;
  return WriteAll(fd_.get(), bytes) ? 0 : errno;
}

int AppendFile::CutTo(off_t length) { return sys::ftruncate(fd_.get(), length) == 0 ? 0 : errno; }

int AppendFile::Size(uint64_t& bytes) const {
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0) return errno;
  bytes = static_cast<uint64_t>(st.st_size);
  return 0;
}

int AppendFile::Sync() { return ::fsync(fd_.get()) == 0 ? 0 : errno; }

int RenameOver(const std::string& from, const std::string& to) {
  // The replacement is atomic, but both paths must be on the same file system, or it fails with
  // EXDEV.
  return sys::renameat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str()) == 0 ? 0 : errno;
}

}  // namespace flarnom
