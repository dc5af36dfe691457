#include "platform/case_rename.h"

#include <string>

#include "platform/name_rules.h"
#include "platform/no_replace_rename.h"
#include "platform/unnamed_file.h"

namespace flarnom {

int RenameCaseThroughFreeName(NoReplaceRename& rename, int folderFd, const char* from,
                              const char* to, const NameRules& rules) {
  // The free name keeps the old one where the folder takes it that long, so
  // that a file left under it (a run killed between the steps) shows its name.
  const std::string tagged = ".flarnom-case-" + NewTemporaryTag();
  const std::string named = tagged + "-" + from;
  const std::string free = rules.Refusal(named) == 0 ? named : tagged;
  if (const int error = rename(folderFd, from, free.c_str()); error != 0) return error;
  const int error = rename(folderFd, free.c_str(), to);
  if (error != 0) rename(folderFd, free.c_str(), from);
  return error;
}

}  // namespace flarnom
