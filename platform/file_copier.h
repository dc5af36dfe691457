#pragma once
// Copies one file into a folder under a name of its own, never overwriting:
// content, last-write time and permission bits. A failed copy leaves nothing.

#include <sys/types.h>

#include <memory>

namespace flarnom {

class FileCopier {
 public:
  FileCopier();
  ~FileCopier();

  // Copies `fromDir`/`fromName` to `toDir`/`toName` (names as on disk). Returns 0,
  // EEXIST when something of that name is already there (it is left untouched),
  // or the reason of the failure, after removing the partial copy.
  int Copy(int fromDir, const char* fromName, int toDir, const char* toName);

 private:
  int CopyContent(int from, int to, off_t size);
  int ReadWriteLoop(int from, int to);

  bool copyRangeRefused_ = false;   // the kernel refused copy_file_range once: not asked again
  mode_t umask_;                    // bits that file creation strips
  std::unique_ptr<char[]> buffer_;  // the read/write loop's one buffer, made when first needed
};

}  // namespace flarnom
