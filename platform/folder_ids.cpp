#include "platform/folder_ids.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

namespace flarnom {
namespace {

struct CloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using Dir = std::unique_ptr<DIR, CloseDir>;

// `fd` as a folder to read, when it is one not met before (its descriptor is taken either way).
Dir NewFolder(int fd, const std::optional<FolderId>& skip, FolderIdSet& ids) {
  if (fd < 0) return nullptr;
  struct stat st;
  const bool fresh = ::fstat(fd, &st) == 0 && FolderId{st.st_dev, st.st_ino} != skip &&
                     ids.Add(FolderId{st.st_dev, st.st_ino});
  DIR* dir = fresh ? ::fdopendir(fd) : nullptr;
  if (!dir) ::close(fd);
  return Dir(dir);
}

bool IsDotName(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

FolderIdSet FolderIdsBelow(const OpenFolder& top, const std::optional<FolderId>& skip,
                           std::size_t deepest) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  FolderIdSet ids;
  // One open folder for each level: no recursion, so no depth can overrun the stack.
  std::vector<Dir> levels;
  if (Dir dir = NewFolder(::openat(top.fd(), ".", kFlags), std::nullopt, ids)) {
    levels.push_back(std::move(dir));
  }
  while (!levels.empty()) {
    const dirent* entry = ::readdir(levels.back().get());
    if (!entry) {
      levels.pop_back();
      continue;
    }
    if ((entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) || IsDotName(entry->d_name) ||
        levels.size() > deepest) {
      continue;
    }
    // O_DIRECTORY and O_NOFOLLOW turn away files and links of unknown type.
    if (Dir dir =
            NewFolder(::openat(::dirfd(levels.back().get()), entry->d_name, kFlags), skip, ids)) {
      levels.push_back(std::move(dir));
    }
  }
  return ids;
}

}  // namespace flarnom
