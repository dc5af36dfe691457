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

// The same, for a file that must be the process's user's own: a link is not
// followed (error kLinkInTheWay) and another user's file is not read (kNotOurs).
BoundedRead ReadOwnFileBounded(const std::string& path, std::size_t maxBytes);

// The first and the last `bytes` bytes of the regular file at `path`, a
// link not followed: for the first and last lines of a long log. A file of
// at most 2 x `bytes` bytes comes whole in `head`, and `tail` stays empty.
struct FileEnds {
  ReadStatus status = ReadStatus::Failed;
  std::string head, tail;
  int error = 0;  // the system's reason for Missing and Failed (an errno value)
};

FileEnds ReadFileEnds(const std::string& path, std::size_t bytes);

// Writes all of `bytes` to `fd`, again after a short write or an
// interruption. False on failure, with errno telling why.
bool WriteAll(int fd, std::string_view bytes);

// Replaces the process's user's own file at `path` with `bytes`: written to a
// new file in the same folder, flushed to disk and renamed over the old one.
// A link in its place is never followed (kLinkInTheWay), and what is not the
// user's own regular file is left alone (kNotOurs). On failure the old file
// is untouched and no new file is left behind. A replaced file keeps its
// permission bits. Returns 0 or the errno value of the step that failed.
int WriteFileAtomically(const std::string& path, std::string_view bytes);

// Creates `path` and every missing folder above it (permission bits 0777 less
// the umask). Returns 0, also when the folder exists already, or an errno value.
int CreateFolders(const std::string& path);

}  // namespace flarnom
