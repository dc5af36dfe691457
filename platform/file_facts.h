#pragma once
// What the name templates read of a file from the system: its size and
// times, the file itself opened for reading only, and a time as local text.

#include <cstdint>
#include <string>

#include "platform/unique_fd.h"

namespace flarnom {

struct FileFacts {
  uint64_t size = 0;
  int64_t modified = 0;  // last-write time, seconds since the epoch
  int64_t changed = 0;   // status-change time
};

// The facts of `diskName` in the open folder `folderFd`, a link not followed.
// Returns 0 or an errno value.
int StatFileAt(int folderFd, const std::string& diskName, FileFacts& out);

// Opens the regular file `diskName` in `folderFd` for reading only: a link is
// not followed, and its access time is left alone where the system lets the
// process (its own files). Returns 0 or an errno value; a file that is no
// regular file gives EINVAL.
int OpenForReading(int folderFd, const std::string& diskName, UniqueFd& out);

// `seconds` as local time through strftime's `format`; empty when it makes nothing.
std::string LocalTimeText(int64_t seconds, const std::string& format);

}  // namespace flarnom
