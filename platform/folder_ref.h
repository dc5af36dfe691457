#pragma once
// Names a folder that bare file names are opened relative to, without changing
// the process's current folder.

#include <fcntl.h>

#include <string_view>

namespace flarnom {

struct FolderRef {
  int fd = AT_FDCWD;      // an open folder, or AT_FDCWD: names are taken as given
  std::string_view path;  // the folder's path in the internal code page, for messages
  // The name on disk of the file a bare name stands for, where it is not that
  // name's UTF-8 form (a name read in a legacy encoding); empty otherwise.
  std::string_view fileDiskName = {};
};

}  // namespace flarnom
