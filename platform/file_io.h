#pragma once
// Whole-file reads with a size bound and all-or-nothing file replacement.
// Paths are in the file system's form (UTF-8 bytes on Linux): callers convert
// internal text with Codec first.

#include <cstddef>
#include <string>
#include <string_view>

namespace flarnom {

enum class ReadStatus {
  Read,      // `bytes` holds the whole file
  Missing,   // no file by that name
  TooLarge,  // more than the bound: nothing is returned
  Failed,    // exists but cannot be read, or is not a regular file
};

struct BoundedRead {
  ReadStatus status = ReadStatus::Failed;
  std::string bytes;
  int error = 0;  // the system's reason for Missing and Failed (an errno value)
};

// Reads the regular file at `path` when it holds at most `maxBytes` bytes.
// Never reads more than maxBytes + 1 bytes, and never blocks on a pipe.
BoundedRead ReadWholeFileBounded(const std::string& path, std::size_t maxBytes);

// Replaces the file at `path` (or, when it is a symbolic link, the file it
// leads to) with `bytes`: written to a new file in the same folder, flushed to
// disk and renamed over the old one. On failure the old file is untouched and
// no new file is left behind. A replaced file keeps its permission bits.
// Returns 0 or the errno value of the step that failed.
int WriteFileAtomically(const std::string& path, std::string_view bytes);

// Creates `path` and every missing folder above it (permission bits 0777 less
// the umask). Returns 0, also when the folder exists already, or an errno value.
int CreateFolders(const std::string& path);

}  // namespace flarnom
