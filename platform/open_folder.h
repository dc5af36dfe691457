#pragma once
// An open folder descriptor that closes itself.

#include <sys/types.h>

#include <string_view>

#include "platform/folder_ref.h"

namespace flarnom {

// What tells one folder from another, however it was reached.
struct FolderId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FolderId&) const = default;
};

// A folder's identity and permission bits, read from its open descriptor.
struct FolderStat {
  FolderId id;
  mode_t mode = 0;
};

class OpenFolder {
 public:
  OpenFolder() = default;
  explicit OpenFolder(int fd) : fd_(fd) {}
  ~OpenFolder();
  OpenFolder(OpenFolder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  OpenFolder& operator=(OpenFolder&& other) noexcept;
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // For operations that open bare names inside this folder; `path` is only for messages.
  FolderRef Ref(std::string_view path) const { return FolderRef{fd_, path}; }

 private:
  int fd_ = -1;
};

}  // namespace flarnom
