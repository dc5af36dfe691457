#pragma once
// Reads a regular file from its start in pieces, so that a file of any size
// can be looked at in bounded memory. The file is opened for reading only.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/unique_fd.h"

namespace flarnom {

class FileReader {
 public:
  // Opens `utf8Path` relative to the folder `folderFd` (or AT_FDCWD). Nullopt
  // when no regular file is there: nothing at all, a folder, or a pipe, socket
  // or device (which could block or never end). Throws std::system_error when
  // a file is there but cannot be opened.
  static std::optional<FileReader> OpenRegular(int folderFd, const std::string& utf8Path);

  FileReader(FileReader&& other) noexcept = default;
  FileReader& operator=(FileReader&&) = delete;

  // Reads up to buffer.size() bytes; 0 at the end of the file. Throws
  // std::system_error when the read fails.
  std::size_t Read(std::span<char> buffer);
  // Back to the start of the file.
  void Rewind();

 private:
  explicit FileReader(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

}  // namespace flarnom
