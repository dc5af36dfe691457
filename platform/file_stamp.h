#pragma once
// What tells one file from every other and from its own later versions: where
// it lives (device and inode), its type, its size, its last-write time, and
// its last change time, which no one can set back: a file made later in the
// place of another, even with its inode, size and last-write time, has
// another change time.

#include <sys/types.h>

#include <cstdint>

namespace flarnom {

struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  mode_t type = 0;  // the S_IFMT bits: S_IFREG, S_IFDIR, S_IFLNK, ...
  int64_t size = 0;
  int64_t mtimeSeconds = 0;
  int64_t mtimeNanoseconds = 0;
  int64_t ctimeSeconds = 0;
  int64_t ctimeNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// Of the entry `name` in the folder `folderFd`; a link is not followed. 0 or the reason.
int StampEntry(int folderFd, const char* name, FileStamp& out);

// Of an open file. 0 or the reason.
int StampOpenFile(int fd, FileStamp& out);

}  // namespace flarnom
