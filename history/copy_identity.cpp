#include "history/copy_identity.h"

#include <time.h>

#include <string>

namespace flarnom {

bool CopyIdentity::SameFile(const FileStamp& now, const FileStamp& then) const {
  // A rename's record keeps no type.
  return (!byDevice || now.device == then.device) && (!byInode || now.inode == then.inode) &&
         (then.type == 0 || now.type == then.type);
}

bool CopyIdentity::SameAfterRename(const FileStamp& now, const FileStamp& then) const {
  return SameFile(now, then) && now.size == then.size && now.mtimeSeconds == then.mtimeSeconds &&
         now.mtimeNanoseconds == then.mtimeNanoseconds;
}

bool CopyIdentity::Unchanged(const FileStamp& now, const FileStamp& then) const {
  return SameAfterRename(now, then) && now.ctimeSeconds == then.ctimeSeconds &&
         now.ctimeNanoseconds == then.ctimeNanoseconds;
}

bool CopyIdentity::Unsure(const FileStamp& then) const {
  const bool wholeSeconds = then.mtimeNanoseconds == 0 && then.ctimeNanoseconds == 0;
  // FAT keeps last-write times to two seconds: a copy named at the start of
  // the run may carry a time just before it.
  return wholeSeconds && (runStarted == 0 || then.mtimeSeconds >= runStarted - 2);
}

int64_t JournalTimeSeconds(std::string_view iso) {
  struct tm parts = {};
  const std::string text(iso);
  const char* end = ::strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &parts);
  if (!end) return 0;
  return ::timegm(&parts);
}

}  // namespace flarnom
