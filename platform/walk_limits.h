#pragma once
// What bounds the depth of a folder walk, which goes one call deeper and
// holds a few more open folders for each level: the calling thread's stack
// and the process's limit of open files. A walk stops at either and says so,
// rather than crash or fail every folder below.

#include <cstddef>
#include <cstdint>

namespace flarnom {

class StackRoom {
 public:
  // Reads the calling thread's stack bounds; Left() is to be asked on that thread.
  StackRoom();

  // Bytes between the caller's frame and the end of the stack; the largest
  // value when the bounds could not be read.
  std::size_t Left() const;

 private:
  std::uintptr_t lowest_ = 0;  // the stack grows down to here; 0: unknown
};

// The process's limit of open files (its soft RLIMIT_NOFILE), first raised
// as far as its hard limit allows, up to kOpenFilesWanted: the usual soft
// limit of 1024 would stop a walk a few hundred levels down. The largest
// value when it has none.
inline constexpr std::size_t kOpenFilesWanted = 65536;
std::size_t RaisedOpenFileLimit();

}  // namespace flarnom
