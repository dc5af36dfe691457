#pragma once
// Copies a regular file's bytes from one open descriptor to another: in the
// kernel where it can (copy_file_range), else through one buffer. A sparse
// file's holes stay holes: only its data is copied.

#include <sys/types.h>

#include <memory>

namespace flarnom {

// Which side of a copy failed.
struct ContentError {
  int error = 0;         // 0: copied
  bool reading = false;  // true: reading the source; false: writing the copy
  off_t copySize = 0;    // once copied: the size the copy was given
};

class ContentCopier {
 public:
  ContentCopier();
  ~ContentCopier();

  // Copies the `size` bytes (as fstat gave them) of `from` into the empty `to`,
  // and on to the end of `from` when it has grown since, but for a dense copy
  // in the kernel, which stops at `size` (CopyOn goes on). `sparse`: the file
  // takes less room than its size, so its holes are looked for.
  ContentError Copy(int from, int to, off_t size, bool sparse);
  // Copies what `from` holds past the first `copied` bytes, which `to` holds,
  // to its end: for a source that grew while it was copied.
  ContentError CopyOn(int from, int to, off_t copied);

 private:
  ContentError CopyDense(int from, int to, off_t size);
  ContentError CopySparse(int from, int to, off_t size);
  ContentError CopyRange(int from, int to, off_t start, off_t end);
  // From both offsets to the source's end; `written` grows by the bytes written.
  ContentError ReadWriteLoop(int from, int to, off_t& written);
  char* Buffer();

  bool copyRangeRefused_ = false;   // the kernel refused copy_file_range once: not asked again
  std::unique_ptr<char[]> buffer_;  // the read/write loop's one buffer, made when first needed
};

}  // namespace flarnom
