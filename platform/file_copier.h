#pragma once
// Copies one file into a folder, complete before it has a name: content (holes
// stay holes), permission bits, access ACL and "user." attributes, last-write
// time. The copy is then named, never over anything that has the name.

#include <sys/types.h>

#include "platform/content_copier.h"
#include "platform/unnamed_file.h"

namespace flarnom {

// The step of a copy that failed.
enum class CopyStep {
  OpenSource,     // the source could not be opened (or is not a regular file)
  ReadSource,     // reading the source failed
  CreateCopy,     // no file could be made in the target folder
  WriteCopy,      // writing the copy failed (a full disk, a quota)
  SetAttributes,  // its permission bits, ACL or times could not be set
};

struct CopyError {
  int error = 0;  // 0: done; else an errno value or a code of platform/fs_error.h
  CopyStep step = CopyStep::OpenSource;
};

// What the caller knows of a copy already, so that the system need not be asked.
struct CopyKnowledge {
  // The source folder's listing said a regular file (no link): it need not be
  // looked at before it is opened, unless a link has taken its place since.
  bool listedRegular = false;
};

class FileCopier {
 public:
  explicit FileCopier(bool unnamedFiles = true);
  ~FileCopier();

  // Copies `fromDir`/`fromName` into `toDir` as `out`, a complete file without
  // a name. On failure nothing is left. `names`: the run's temporary names
  // (UnnamedFileMaker::Create).
  CopyError Copy(int fromDir, const char* fromName, int toDir, UnnamedFile& out,
                 const TemporaryNames* names = nullptr, const CopyKnowledge& known = {});
  // Gives the copy `name`: 0, EEXIST when something has that name (the copy
  // stays unnamed and may be named again), or the reason.
  int Name(UnnamedFile& copy, const char* name, FileStamp* stamp = nullptr) {
    return files_.Name(copy, name, stamp);
  }

 private:
  CopyError CopyUnnamed(int fromDir, const char* fromName, int toDir, UnnamedFile& out,
                        const TemporaryNames* names, const CopyKnowledge& known);

  mode_t umask_;  // bits that file creation strips
  ContentCopier content_;
  UnnamedFileMaker files_;
};

}  // namespace flarnom
