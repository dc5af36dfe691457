#include "platform/unnamed_file.h"
#include "platform/sys_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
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

std::string NewTemporaryTag() {
  unsigned char bytes[kTemporaryTagLength / 2] = {};
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0)
      got += static_cast<std::size_t>(n);
    else if (errno != EINTR)
      break;
  }
  // Without the kernel's randomness (a kernel before 3.17), time and process tell runs apart.
  if (got < sizeof bytes) {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t mixed = (static_cast<uint64_t>(now.tv_sec) * 1000000007u) ^
                           static_cast<uint64_t>(now.tv_nsec) ^
                           (static_cast<uint64_t>(::getpid()) << 40);
    for (std::size_t i = 0; i < sizeof bytes; ++i)
      bytes[i] = static_cast<unsigned char>(mixed >> (8 * i));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string tag;
  for (unsigned char b : bytes) {
    tag += kHex[b >> 4];
    tag += kHex[b & 15];
  }
  return tag;
}

bool IsTemporaryTag(std::string_view text) {
  return text.size() == kTemporaryTagLength && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

bool HasTemporaryTag(std::string_view name, std::string_view tag) {
  const std::string_view prefix(kPartialPrefix);
  if (tag.empty() || !name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  if (!name.starts_with(tag) || name.size() < tag.size() + 2 || name[tag.size()] != '-') {
    return false;
  }
  name.remove_prefix(tag.size() + 1);
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void RemoveTemporaryFiles(int folderFd, std::string_view tag, std::vector<std::string>* removed) {
  const int listFd = sys::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (!dir) {
    if (listFd >= 0) ::close(listFd);
    return;
  }
  std::vector<std::string> names;
  for (dirent* e; (e = ::readdir(dir));) {
    if (HasTemporaryTag(e->d_name, tag)) names.emplace_back(e->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    // Only a regular file whose lock is free: its maker is gone.
    UniqueFd fd(
        sys::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !TryLock(fd.get())) {
      continue;
    }
    if (sys::unlinkat(folderFd, name.c_str(), 0) == 0 && removed) removed->push_back(name);
  }
}

// Makers of one process (one a worker thread) share its pid in their
// temporary names: each counts from a start of its own, its address spread
// wide, so that two makers in one folder do not keep taking each other's names.
UnnamedFileMaker::UnnamedFileMaker(bool unnamedFiles)
    : unnamedFiles_(unnamedFiles), tempCounter_(reinterpret_cast<std::uintptr_t>(this) << 20) {}

void UnnamedFile::Discard() {
  const bool removed = tempName_.empty() || sys::unlinkat(folder_, tempName_.c_str(), 0) == 0;
  fd_.Close();
  lock_.Close();
  // A FUSE driver hides an open file it is asked to remove under a name of
  // its own, which a full volume may refuse (ntfs-3g: ENOSPC); closed, the
  // file is removed outright.
  if (!removed) sys::unlinkat(folder_, tempName_.c_str(), 0);
  tempName_.clear();
}

int UnnamedFileMaker::Create(int folderFd, mode_t mode, UnnamedFile& out,
                             const TemporaryNames* names) {
  out.folder_ = folderFd;
  if (unnamedFiles_) {
    const int fd = sys::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) {
      out.fd_ = UniqueFd(fd);
      return 0;
    }
    if (!NoUnnamedFiles(errno)) return errno;
  }
  return CreateTemporary(folderFd, mode, out, names);
}

int UnnamedFileMaker::CreateTemporary(int folderFd, mode_t mode, UnnamedFile& out,
                                      const TemporaryNames* names) {
  if (names) RemoveLeftovers(folderFd, *names);
  const std::string tag =
      names && !names->tag.empty() ? names->tag : std::to_string(static_cast<long>(::getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[96];
    std::snprintf(name, sizeof name, "%s%s-%lu", kPartialPrefix, tag.c_str(), tempCounter_++);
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

// Removes the leftovers of the runs `names` tells of, once a folder.
void UnnamedFileMaker::RemoveLeftovers(int folderFd, const TemporaryNames& names) {
  if (names.earlier.empty()) return;
  struct stat st;
  if (::fstat(folderFd, &st) != 0) return;
  const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
  if (std::find(swept_.begin(), swept_.end(), id) != swept_.end()) return;
  swept_.push_back(id);
  for (const std::string& tag : names.earlier) RemoveTemporaryFiles(folderFd, tag);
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
