#include "platform/case_rename.h"

#include <string>

#include "platform/no_replace_rename.h"
#include "platform/unnamed_file.h"

namespace flarnom {

int RenameCaseThroughFreeName(NoReplaceRename& rename, int folderFd, const char* from,
                              const char* to) {
  const std::string free = ".flarnom-case-" + NewTemporaryTag();
  if (const int error = rename(folderFd, from, free.c_str()); error != 0) return error;
  const int error = rename(folderFd, free.c_str(), to);
  if (error != 0) rename(folderFd, free.c_str(), from);
  return error;
}

}  // namespace flarnom
