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
  // Opens `utf8Path` relative to the folder `folderFd` (or AT_FDCWD) into
  // `out`. Returns 0 with `out` empty when no regular file is there: nothing at
  // all, a folder, or a pipe, socket or device (which could block or never
  // end); the errno value when a file is there but cannot be opened.
  static int OpenRegular(int folderFd, const std::string& utf8Path, std::optional<FileReader>& out);

  FileReader(FileReader&& other) noexcept = default;
  FileReader& operator=(FileReader&&) = delete;

  // Reads up to buffer.size() bytes into `buffer`, their number into `got`
  // (0 at the end of the file). Returns 0 or the errno value of the failure.
  int Read(std::span<char> buffer, std::size_t& got);
  // Back to the start of the file; 0 or an errno value.
  int Rewind();

 private:
  explicit FileReader(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

}  // namespace flarnom
