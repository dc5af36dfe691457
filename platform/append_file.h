#pragma once
// A file that is only ever added to at its end, as the run journals are: made
// anew or opened again, locked against a second writer, read whole. Paths are
// in the file system's form.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace flarnom {

class AppendFile {
 public:
  // Makes `path` anew, readable and writable by its owner only: 0, EEXIST
  // when something has that name (it is left alone), or the reason.
  int CreateNew(const std::string& path);
  // Makes a file in the folder `folder` that no one else can open: unnamed,
  // or where the file system has no unnamed files, named at random and
  // removed at once. It holds data too large to keep in memory while it is
  // open, and is gone once closed. 0 or the reason.
  int CreateScratch(const std::string& folder);
  // Opens the regular file `path` to read it and add to it; a link is not
  // followed (ELOOP). 0 or the reason.
  int OpenExisting(const std::string& path);
  bool open() const { return fd_.valid(); }
  // Whether the process's own user owns it and no one else may write it:
  // 0 with `ours` set, or the reason it cannot be told.
  int OwnedByUs(bool& ours) const;
  // Takes an exclusive lock, held until it is closed or the process ends:
  // 0, EWOULDBLOCK when another holds it, or the reason.
  int Lock();
  // All of it when it holds at most `maxBytes` bytes: 0, EFBIG, or the reason.
  int ReadAll(std::string& out, std::size_t maxBytes);
  // Its first line, without its newline (all of it when it has none), when
  // that is at most `maxBytes` long: 0, EFBIG, or the reason.
  int ReadFirstLine(std::string& out, std::size_t maxBytes);
  // Up to buffer.size() bytes from `offset` into `buffer`, their number
  // into `got` (0 at the end). 0 or the reason.
  int ReadAt(uint64_t offset, std::span<char> buffer, std::size_t& got) const;
  // Writes all of `bytes` at the end. 0 or the reason.
  int Append(std::string_view bytes);
  // Cuts it to its first `length` bytes. 0 or the reason.
  int CutTo(off_t length);
  // Flushes what was written to the disk. 0 or the reason.
  int Sync();
  // Its size in bytes: 0 or the reason.
  int Size(uint64_t& bytes) const;
  // Closes it; 0 or the reason a write failed only now.
  int Close() { return fd_.Close(); }

 private:
  UniqueFd fd_;
};

// Gives the file `from` the name `to`, in place of the file of that name: 0 or the reason.
int RenameOver(const std::string& from, const std::string& to);

}  // namespace flarnom
