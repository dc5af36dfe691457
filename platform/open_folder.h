#pragma once
// An open folder descriptor that closes itself.

#include <sys/types.h>

#include <cstdint>

#include <string_view>

#include "platform/folder_ref.h"
#include "platform/unique_fd.h"

namespace flarnom {

// What tells one folder from another, however it was reached.
struct FolderId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FolderId&) const = default;
};

// A folder's identity and permission bits, read from its open descriptor,
// and the mount it is reached through (0 when the system does not tell).
struct FolderStat {
  FolderId id;
  mode_t mode = 0;
  uint64_t mountId = 0;
};

class OpenFolder {
 public:
  OpenFolder() = default;
  explicit OpenFolder(int fd) : fd_(fd) {}

  bool valid() const { return fd_.valid(); }
  int fd() const { return fd_.get(); }
  // For operations that open bare names inside this folder; `path` is only for messages.
  FolderRef Ref(std::string_view path) const { return FolderRef{fd_.get(), path}; }

 private:
  UniqueFd fd_;
};

}  // namespace flarnom
