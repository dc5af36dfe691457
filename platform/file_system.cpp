#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/case_rename.h"
#include "platform/fs_error.h"
#include "platform/sys_calls.h"
#include "platform/unique_fd.h"

namespace flarnom {
namespace {

constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

int ToStat(const struct stat& st, FolderStat& out) {
  out.id = FolderId{st.st_dev, st.st_ino};
  out.mode = st.st_mode & 07777;
  return 0;
}

// Whether the folder `diskName` holds an entry: a driver may refuse to remove
// a folder that is not empty with another error (fusefat: EPERM).
bool HoldsEntries(int parentFd, const std::string& diskName) {
  const int fd = ::openat(parentFd, diskName.c_str(), kOpenFolderFlags | O_NOFOLLOW);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);  // the stream owns the descriptor from here
  if (!dir) {
    ::close(fd);
    return false;
  }
  bool holds = false;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") {
      holds = true;
      break;
    }
  }
  ::closedir(dir);
  return holds;
}

}  // namespace

bool FileSystem::IsFolderPath(const std::string& diskPath) {
  struct stat st;
  return ::stat(diskPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int FileSystem::OpenFolderPath(std::string_view path, OpenFolder& out) {
  auto disk = codec_.InternalToUtf8(path);
  if (!disk) return kInvalidName;
  return OpenFolderDiskPath(*disk, out);
}

int FileSystem::OpenFolderDiskPath(const std::string& diskPath, OpenFolder& out) {
  const int fd = ::open(diskPath.c_str(), kOpenFolderFlags);
  if (fd < 0) return errno;
  out = OpenFolder(fd);
  return 0;
}

int FileSystem::OpenSubFolder(const OpenFolder& parent, const std::string& diskName,
                              OpenFolder& out) {
  if (!parent.valid()) return ENOENT;
  const int fd = OpenBeneath(parent.fd(), diskName.c_str());
  if (fd < 0) return errno == ELOOP ? kLinkInTheWay : errno;
  out = OpenFolder(fd);
  return 0;
}

// Opens the folder `name` in `parentFd` without following any link, nor
// leaving `parentFd`, however the name is made.
int FileSystem::OpenBeneath(int parentFd, const char* name) {
  if (!openat2Refused_) {
    struct open_how how = {};
    how.flags = kOpenFolderFlags;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
    const long fd = sys::openat2(parentFd, name, &how);
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    openat2Refused_ = true;
  }
  return ::openat(parentFd, name, kOpenFolderFlags | O_NOFOLLOW);
}

int FileSystem::StatFolder(const OpenFolder& folder, FolderStat& out) {
  // statx rather than fstat: the same call also tells the mount (a dry run's look at reading).
  struct statx stx;
  if (::statx(folder.fd(), "", AT_EMPTY_PATH, STATX_INO | STATX_MODE | STATX_MNT_ID, &stx) != 0) {
    return errno;
  }
  out.id = FolderId{makedev(stx.stx_dev_major, stx.stx_dev_minor), stx.stx_ino};
  out.mode = stx.stx_mode & 07777;
  out.mountId = (stx.stx_mask & STATX_MNT_ID) ? stx.stx_mnt_id : 0;
  return 0;
}

int FileSystem::StatEntry(const OpenFolder& parent, const std::string& diskName, FolderStat& out) {
  struct stat st;
  if (::fstatat(parent.fd(), diskName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  return ToStat(st, out);
}

int FileSystem::CreateFolderPath(std::string_view path, int* created) {
  int made = 0;
  auto disk = codec_.InternalToUtf8(path);
  const int error = !disk ? kInvalidName : disk->empty() ? ENOENT : MakeFolders(*disk, made);
  if (created) *created = made;
  return error;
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
                              OpenFolder& out, bool* created) {
  if (!parent.valid()) return ENOENT;
  // Owner-only until the pass gives it its source's bits at the end of its
  // walk: a copy of a private folder is never open to others meanwhile, nor
  // after the run was stopped or killed.
  const bool made = ::mkdirat(parent.fd(), diskName.c_str(), 0700) == 0;
  if (!made && errno != EEXIST) return errno;
  if (created) *created = made;
  // Opening tells a folder that was there already from a file of that name.
  if (const int error = OpenSubFolder(parent, diskName, out)) return error;
  // Whoever may write `parent` can swap a folder of their own in for the one
  // just made before it is opened; the run's copies would be theirs to read.
  if (made && !IsOwnFolder(out, /*ownerOnly=*/true)) {
    out = OpenFolder();
    return kNotOurs;
  }
  return 0;
}

bool FileSystem::IsOwnFolder(const OpenFolder& folder, bool ownerOnly) {
  if (!rules_.Of(folder.fd()).keepsOwnAccess) return true;
  struct stat st;
  return ::fstat(folder.fd(), &st) == 0 && st.st_uid == ::geteuid() &&
         (!ownerOnly || (st.st_mode & (S_IRWXG | S_IRWXO)) == 0);
}

int FileSystem::RemoveEmptyFolder(const OpenFolder& parent, const std::string& diskName) {
  if (!parent.valid()) return ENOENT;
  if (::unlinkat(parent.fd(), diskName.c_str(), AT_REMOVEDIR) == 0) return 0;
  const int error = errno;
  if (error == ENOTEMPTY || error == EEXIST || error == ENOENT) return error;
  return HoldsEntries(parent.fd(), diskName) ? ENOTEMPTY : error;
}

int FileSystem::SetFolderMode(const OpenFolder& folder, mode_t mode) {
  if (!folder.valid()) return ENOENT;
  // A folder that has the bits already is left alone: only its owner may set
  // them, and a run in place, or into a folder another user made, would fail
  // for nothing.
  struct stat st;
  if (::fstat(folder.fd(), &st) == 0 && (st.st_mode & 07777) == (mode & 07777)) return 0;
  return ::fchmod(folder.fd(), mode & 07777) == 0 ? 0 : errno;
}

int FileSystem::List(const OpenFolder& folder, std::vector<FolderEntry>& out) {
  return lister_.List(folder.fd(), codec_, out);
}

int FileSystem::LiesInside(const OpenFolder& inner, const FolderId& outer, bool& inside) {
  inside = false;
  struct stat st;
  if (::fstat(inner.fd(), &st) != 0) return errno;
  FolderId below{st.st_dev, st.st_ino};
  UniqueFd folder;
  // Up through "..", which the system resolves itself, until the root (its own parent).
  for (int at = inner.fd();; at = folder.get()) {
    UniqueFd parent(::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid() || ::fstat(parent.get(), &st) != 0) return errno;
    const FolderId id{st.st_dev, st.st_ino};
    if (id == outer) {
      inside = true;
      return 0;
    }
    if (id == below) return 0;
    below = id;
    folder = std::move(parent);
  }
}

int FileSystem::LockFolder(const OpenFolder& folder) {
  int rc;
  do {
    rc = ::flock(folder.fd(), LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

CopyError FileSystem::CopyFile(const OpenFolder& from, const std::string& diskName,
                               const OpenFolder& to, UnnamedFile& copy, const TemporaryNames* names,
                               const CopyKnowledge& known) {
  if (!from.valid()) return {ENOENT, CopyStep::OpenSource};
  if (!to.valid()) return {ENOENT, CopyStep::CreateCopy};
  return copier_.Copy(from.fd(), diskName.c_str(), to.fd(), copy, names, known);
}

int FileSystem::NameCopy(UnnamedFile& copy, const std::string& diskName, FileStamp* stamp) {
  return copier_.Name(copy, diskName.c_str(), stamp);
}

int FileSystem::KindOf(const OpenFolder& folder, const std::string& diskName, EntryKind& out) {
  struct stat st;
  if (!folder.valid()) return ENOENT;
  if (::fstatat(folder.fd(), diskName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return errno;
    out = EntryKind::None;
    return 0;
  }
  out = S_ISREG(st.st_mode)   ? EntryKind::RegularFile
        : S_ISDIR(st.st_mode) ? EntryKind::Folder
        : S_ISLNK(st.st_mode) ? EntryKind::Link
                              : EntryKind::Other;
  return 0;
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
  // Where the file system finds a name by its other cases, a change of case
  // alone would find the file itself "taken"; and nothing else can have the
  // name. Renamed straight, without a look at the new name first, or through
  // a free name where the driver would take the new name for another file.
  if (SameNameButForCase(from, to, /*finalSigmaIsSigma=*/true)) {
    const NameRules rules = rules_.Of(fd);
    if (!rules.SameName(from, to)) return rename_(fd, from.c_str(), to.c_str());
    if (rules.renamesCaseThroughFreeName) {
      return RenameCaseThroughFreeName(rename_, fd, from.c_str(), to.c_str(), rules);
    }
    if (rules.foldsOnLookup)
      return sys::renameat(fd, from.c_str(), fd, to.c_str()) == 0 ? 0 : errno;
  }
  return rename_(fd, from.c_str(), to.c_str());
}

int FileSystem::DeleteFile(const OpenFolder& folder, const std::string& diskName) {
  if (!folder.valid()) return ENOENT;
  return sys::unlinkat(folder.fd(), diskName.c_str(), 0) == 0 ? 0 : errno;
}

NameRules FileSystem::RulesOf(const OpenFolder& folder) {
  return folder.valid() ? rules_.Of(folder.fd()) : NameRules{};
}

NameRules FileSystem::RulesOfPath(std::string_view path) {
  auto disk = codec_.InternalToUtf8(path);
  return disk ? rules_.OfPath(*disk) : NameRules{};
}

namespace {

bool IsFileName(std::string_view name) {
  // One pass over the name (find_first_of would search the set for each byte).
  return !name.empty() && name != "." && name != ".." &&
         std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; });
}

}  // namespace

std::optional<std::string> FileSystem::ToDiskName(std::string_view internal) {
  auto disk = codec_.InternalToUtf8(internal);
  if (!disk || !IsFileName(*disk)) return std::nullopt;
  return disk;
}

std::optional<std::string> FileSystem::ToLegacyDiskName(std::string_view internal) {
  if (!IsFileName(internal) || !codec_.InternalToUtf8(internal)) return std::nullopt;
  // Bytes that are valid UTF-8 are read as UTF-8 (图片 in GBK reads "ͼƬ"):
  // such a name keeps its characters only in UTF-8.
  const std::optional<std::string> readBack = codec_.Utf8ToInternal(internal);
  if (readBack && *readBack != internal) return ToDiskName(internal);
  return std::string(internal);
}

}  // namespace flarnom
