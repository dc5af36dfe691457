#include "platform/unnamed_file.h"
#include "platform/sys_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace flarnom {
namespace {

// The errors with which a kernel or file system says it has no unnamed files.
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

bool TryLock(int fd) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

}  // namespace

// Makers of one process (one a worker thread) share its pid in their
// temporary names: each counts from a start of its own, its address spread
// wide, so that two makers in one folder do not keep taking each other's names.
UnnamedFileMaker::UnnamedFileMaker(bool unnamedFiles)
    : unnamedFiles_(unnamedFiles), tempCounter_(reinterpret_cast<std::uintptr_t>(this) << 20) {}

void UnnamedFile::Discard() {
  if (!tempName_.empty()) sys::unlinkat(folder_, tempName_.c_str(), 0);
  tempName_.clear();
  fd_.Close();
  lock_.Close();
}

int UnnamedFileMaker::Create(int folderFd, mode_t mode, UnnamedFile& out) {
  out.folder_ = folderFd;
  if (unnamedFiles_) {
    const int fd = sys::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) {
      out.fd_ = UniqueFd(fd);
      return 0;
    }
    if (!NoUnnamedFiles(errno)) return errno;
  }
  return CreateTemporary(folderFd, mode, out);
}

int UnnamedFileMaker::CreateTemporary(int folderFd, mode_t mode, UnnamedFile& out) {
  RemoveLeftovers(folderFd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%ld-%lu", kPartialPrefix, static_cast<long>(::getpid()),
                  tempCounter_++);
    const int fd =
        sys::openat(folderFd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    out.fd_ = UniqueFd(fd);
    out.tempName_ = name;
    // The lock goes with a second descriptor of the same open file: the
    // writing one is closed before naming, and a close is where NFS reports.
    if (!TryLock(fd)) return errno;
    out.lock_ = UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    return out.lock_.valid() ? 0 : errno;
  }
  return EEXIST;
}

// Removes the temporary files of makers that are gone: their locks are free.
void UnnamedFileMaker::RemoveLeftovers(int folderFd) {
  struct stat st;
  if (::fstat(folderFd, &st) != 0) return;
  const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
  if (std::find(swept_.begin(), swept_.end(), id) != swept_.end()) return;
  swept_.push_back(id);
  const int listFd = sys::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (!dir) {
    if (listFd >= 0) ::close(listFd);
    return;
  }
  std::vector<std::string> names;
  for (dirent* e; (e = ::readdir(dir));) {
    if (std::strncmp(e->d_name, kPartialPrefix, sizeof kPartialPrefix - 1) == 0) {
      names.emplace_back(e->d_name);
    }
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    UniqueFd fd(
        sys::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.valid() && TryLock(fd.get())) sys::unlinkat(folderFd, name.c_str(), 0);
  }
}

int UnnamedFileMaker::Finish(UnnamedFile& file, const struct timespec times[2]) {
  if (file.tempName_.empty()) return 0;  // written through and closed once named
  if (const int error = file.fd_.Close()) return error;
  // Set before the close already: a driver that kept them needs nothing, so a refusal here is none.
  ::utimensat(file.folder_, file.tempName_.c_str(), times, AT_SYMLINK_NOFOLLOW);
  return 0;
}

int UnnamedFileMaker::Name(UnnamedFile& file, const char* name, FileStamp* stamp) {
  if (file.tempName_.empty()) return LinkUnnamed(file, name, stamp);
  const int error = rename_(file.folder_, file.tempName_.c_str(), name);
  if (error) return error;
  file.tempName_.clear();
  // Stamped once closed: a FUSE driver (ntfs-3g) sets the change time as the
  // last descriptor of a file goes.
  file.lock_.Close();
  if (stamp) StampEntry(file.folder_, name, *stamp);
  return 0;
}

int UnnamedFileMaker::LinkUnnamed(UnnamedFile& file, const char* name, FileStamp* stamp) {
  const int fd = file.fd_.get();
  if (fd < 0) return EBADF;  // named already
  int error = 0;
  if (!emptyPathRefused_) {
    if (sys::linkat(fd, "", file.folder_, name, AT_EMPTY_PATH) != 0) error = errno;
    // ENOENT: the kernel wants a privilege for this form; the /proc form needs none.
    if (error == ENOENT) emptyPathRefused_ = true;
  }
  if (emptyPathRefused_) {
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    error = sys::linkat(AT_FDCWD, path, file.folder_, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  }
  if (error) return error;
  if (stamp) StampOpenFile(fd, *stamp);  // from the descriptor: no name to look up
  if (const int closeError = file.fd_.Close()) {
    sys::unlinkat(file.folder_, name, 0);  // what the close could not write is not whole
    return closeError;
  }
  return 0;
}

}  // namespace flarnom
