// The dry run's look at what the pass's operations would meet: the same
// checks in the same order as the operations make them, with nothing made.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "platform/fs_error.h"
#include "platform/link_access.h"

namespace flarnom {
namespace {

// 0 when the process may make entries in the folder `fd`/`name`.
int Writable(int fd, const char* name) {
  return ::faccessat(fd, name, W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

}  // namespace

// What MakeFolders would return for `path`, level by level.
int FileSystem::ForeseeFolders(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return IsFolderPath(path) ? 0 : ENOTDIR;  // mkdir: EEXIST
  if (errno != ENOENT) return errno;
  const std::size_t end = path.find_last_not_of('/');
  const std::size_t slash = end == std::string::npos ? end : path.rfind('/', end);
  if (slash == std::string::npos) return Writable(AT_FDCWD, ".");
  if (path.find_first_not_of('/') >= slash) return Writable(AT_FDCWD, "/");
  const std::string parent = path.substr(0, slash);
  if (IsFolderPath(parent)) return Writable(AT_FDCWD, parent.c_str());
  return ForeseeFolders(parent);  // a parent the run makes takes its child
}

int FileSystem::ForeseeFolderPath(std::string_view path) {
  auto disk = codec_.InternalToUtf8(path);
  return !disk ? kInvalidName : disk->empty() ? ENOENT : ForeseeFolders(*disk);
}

int FileSystem::WriteRefusal(const OpenFolder& folder) {
  return folder.valid() ? Writable(folder.fd(), ".") : 0;
}

bool FileSystem::ReadsEveryFileIn(const OpenFolder& folder, const FolderStat& stat) {
  if (!readOverride_) readOverride_ = std::make_unique<ReadOverride>();
  return folder.valid() && readOverride_->ReadsEveryFileIn(folder.fd(), stat);
}

int FileSystem::ReadRefusal(const OpenFolder& folder, const std::string& diskName) {
  return ::faccessat(folder.fd(), diskName.c_str(), R_OK, AT_EACCESS) == 0 ? 0 : errno;
}

CopyError FileSystem::ForeseeCopy(const OpenFolder& from, const std::string& diskName,
                                  bool listedRegular, std::optional<int> readRefusal,
                                  int targetRefusal) {
  if (!from.valid()) return {ENOENT, CopyStep::OpenSource};
  // At most one system call a file where the listing told its kind: a dry
  // run of a large tree spends most of its time here when it must ask.
  struct stat st;
  if (!listedRegular) {
    if (::fstatat(from.fd(), diskName.c_str(), &st, 0) != 0) return {errno, CopyStep::OpenSource};
    if (!S_ISREG(st.st_mode)) return {kNotRegularFile, CopyStep::OpenSource};
  }
  // A link is read as far as its owner may (platform/link_access.h).
  if (!readRefusal) {
    readRefusal = listedRegular ? ReadRefusal(from, diskName)
                                : LinkAwareReadRefusal(from.fd(), diskName.c_str());
  }
  if (*readRefusal) return {*readRefusal, CopyStep::OpenSource};
  if (targetRefusal) return {targetRefusal, CopyStep::CreateCopy};
  return {};
}

}  // namespace flarnom
