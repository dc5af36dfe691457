#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace flarnom {
namespace {

constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr std::size_t kMaxNameBytes = 255;

int ToStat(const struct stat& st, FolderStat& out) {
  out.id = FolderId{st.st_dev, st.st_ino};
  out.mode = st.st_mode & 07777;
  return 0;
}

bool IsFolderPath(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int FileSystem::OpenFolderPath(std::string_view path, OpenFolder& out) {
  auto disk = codec_.InternalToUtf8(path);
  if (!disk) return kInvalidName;
  const int fd = ::open(disk->c_str(), kOpenFolderFlags);
  if (fd < 0) return errno;
  out = OpenFolder(fd);
  return 0;
}

int FileSystem::OpenSubFolder(const OpenFolder& parent, const std::string& diskName,
                              OpenFolder& out) {
  if (!parent.valid()) return ENOENT;
  const int fd = ::openat(parent.fd(), diskName.c_str(), kOpenFolderFlags);
  if (fd < 0) return errno;
  out = OpenFolder(fd);
  return 0;
}

int FileSystem::StatFolder(const OpenFolder& folder, FolderStat& out) {
  struct stat st;
  if (::fstat(folder.fd(), &st) != 0) return errno;
  return ToStat(st, out);
}

int FileSystem::StatEntry(const OpenFolder& parent, const std::string& diskName, FolderStat& out) {
  struct stat st;
  if (::fstatat(parent.fd(), diskName.c_str(), &st, 0) != 0) return errno;
  return ToStat(st, out);
}

int FileSystem::CreateFolderPath(std::string_view path, int& created) {
  created = 0;
  auto disk = codec_.InternalToUtf8(path);
  if (!disk) return kInvalidName;
  if (disk->empty()) return ENOENT;
  return MakeFolders(*disk, created);
}

int FileSystem::MakeFolders(const std::string& path, int& created) {
  if (::mkdir(path.c_str(), 0777) == 0) {
    ++created;
    return 0;
  }
  const int error = errno;
  if (error == EEXIST) return IsFolderPath(path) ? 0 : ENOTDIR;
  if (error != ENOENT) return error;
  // A parent is missing: make it first, then this level again.
  const std::size_t end = path.find_last_not_of('/');
  const std::size_t slash = end == std::string::npos ? end : path.rfind('/', end);
  if (slash == std::string::npos || path.find_first_not_of('/') >= slash) return error;
  if (const int parentError = MakeFolders(path.substr(0, slash), created)) return parentError;
  if (::mkdir(path.c_str(), 0777) == 0) {
    ++created;
    return 0;
  }
  return errno == EEXIST && IsFolderPath(path) ? 0 : errno;
}

int FileSystem::MakeSubFolder(const OpenFolder& parent, const std::string& diskName,
                              OpenFolder& out, bool& created) {
  created = false;
  if (!parent.valid()) return ENOENT;
  if (::mkdirat(parent.fd(), diskName.c_str(), 0777) == 0) {
    created = true;
  } else if (errno != EEXIST) {
    return errno;
  }
  // Opening tells a folder that was there already from a file of that name.
  return OpenSubFolder(parent, diskName, out);
}

int FileSystem::RemoveEmptyFolder(const OpenFolder& parent, const std::string& diskName) {
  if (!parent.valid()) return ENOENT;
  return ::unlinkat(parent.fd(), diskName.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int FileSystem::SetFolderMode(const OpenFolder& folder, mode_t mode) {
  if (!folder.valid()) return ENOENT;
  return ::fchmod(folder.fd(), mode & 07777) == 0 ? 0 : errno;
}

int FileSystem::List(const OpenFolder& folder, std::vector<FolderEntry>& out) {
  return lister_.List(folder.fd(), codec_, out);
}

int FileSystem::CopyFile(const OpenFolder& from, const std::string& diskName,
                         const OpenFolder& to) {
  if (!from.valid() || !to.valid()) return ENOENT;
  return copier_.Copy(from.fd(), diskName.c_str(), to.fd(), diskName.c_str());
}

bool FileSystem::FileExists(const OpenFolder& folder, const std::string& diskName) {
  struct stat st;
  return folder.valid() &&
         ::fstatat(folder.fd(), diskName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         !S_ISDIR(st.st_mode);
}

int FileSystem::RenameFile(const OpenFolder& folder, const std::string& from,
                           const std::string& to) {
  if (!folder.valid()) return ENOENT;
  const int fd = folder.fd();
  if (from == to) {
    struct stat st;
    return ::fstatat(fd, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
  }
  if (!noReplaceRefused_) {
    if (::renameat2(fd, from.c_str(), fd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    noReplaceRefused_ = true;
  }
  // A link is never made over an existing name, so this cannot replace either.
  if (::linkat(fd, from.c_str(), fd, to.c_str(), 0) != 0) return errno;
  if (::unlinkat(fd, from.c_str(), 0) != 0) {
    const int error = errno;
    ::unlinkat(fd, to.c_str(), 0);
    return error;
  }
  return 0;
}

int FileSystem::DeleteFile(const OpenFolder& folder, const std::string& diskName) {
  if (!folder.valid()) return ENOENT;
  return ::unlinkat(folder.fd(), diskName.c_str(), 0) == 0 ? 0 : errno;
}

std::optional<std::string> FileSystem::ToDiskName(std::string_view internal) {
  auto disk = codec_.InternalToUtf8(internal);
  if (!disk || disk->empty() || *disk == "." || *disk == ".." || disk->size() > kMaxNameBytes ||
      disk->find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
    return std::nullopt;
  }
  return disk;
}

}  // namespace flarnom
