#pragma once
// Makes chosen system calls of platform/sys_calls.h fail on cue, for tests:
// a full disk, a lost device, an interrupted read, a refused rename. Built
// only with FLARNOM_FAILURE_SEAMS (the test presets); other builds have no
// injector and their seam is the system call itself.
//
// One injector per process, reached through Instance(): the calls it watches
// are made on the pass's worker threads, each deep below a FileSystem of its
// own, and handing an injector down through every constructor would put test
// plumbing into the program's own interfaces. A test build only can afford a
// process-wide object; its lock makes it safe from any thread.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys_calls.h"

namespace flarnom {

inline constexpr int kEveryCall = -1;

// What a test asks for: the `nth` call of kind `call` whose path holds `path`
// fails with `error`, and so do the `times` - 1 such calls after it.
struct Fault {
  SysCall call = SysCall::Write;
  int error = 0;          // the errno value; 0: the call goes ahead (after `delay`)
  int nth = 1;            // the first matching call hit, counting from 1
  int times = 1;          // matching calls hit in a row from the nth; kEveryCall: every one
  std::string path = {};  // only calls on a path holding this text (in the file system's form)
  int openFlags = 0;      // Open: only opens with all of these flags (O_TMPFILE: unnamed files)
  // Read, Write, CopyRange: the first hit moves at most this many bytes for
  // real and comes back short, as a write that filled the disk does; the hits
  // after it fail. 0: every hit fails at once.
  std::size_t moveFirst = 0;
  std::chrono::milliseconds delay{0};  // each hit waits this long first
};

class FailureInjector {
 public:
  // The process's injector. At its first use it takes the faults of the
  // environment variable FLARNOM_FAULTS (see ParseFaults), so that a test can
  // make a program it starts fail too.
  static FailureInjector& Instance();

  // Arms `fault`; gives its number for Hits.
  int Add(Fault fault);
  // How many calls the fault numbered `id` has hit so far.
  int Hits(int id) const;
  // Disarms every fault.
  void Clear();

  // The seam's question for each call; a call no fault matches goes ahead.
  Verdict Decide(SysCall call, const CallPaths& paths) {
    if (!armed_.load(std::memory_order_acquire)) return {};
    return DecideArmed(call, paths);
  }

 private:
  struct Armed {
    Fault fault;
    int seen = 0;  // matching calls so far
    int hits = 0;
    bool movedFirst = false;
  };

  Verdict DecideArmed(SysCall call, const CallPaths& paths);

  mutable std::mutex mutex_;
  std::vector<Armed> faults_;  // guarded by mutex_
  std::atomic<bool> armed_{false};
};

// Faults written as FLARNOM_FAULTS takes them: separated by ";", each
// "CALL:ERRNO" and then any of ":nth=N", ":times=N|every", ":path=TEXT",
// ":move=N", ":delay=MS". CALL is open, read, write, copy-range, truncate,
// chmod, set-times, link, rename, unlink or close; ERRNO a name (ENOSPC, EIO,
// EINTR, EACCES, EDQUOT, EPERM, EROFS, EXDEV, EFBIG, ENOENT, EEXIST) or 0.
// Nothing when any of it is not understood.
std::optional<std::vector<Fault>> ParseFaults(std::string_view text);

// Arms a few faults for the life of the object, and disarms every fault at its end.
class InjectedFaults {
 public:
  InjectedFaults() = default;
  ~InjectedFaults() { FailureInjector::Instance().Clear(); }
  InjectedFaults(const InjectedFaults&) = delete;
  InjectedFaults& operator=(const InjectedFaults&) = delete;

  int Add(Fault fault) { return FailureInjector::Instance().Add(std::move(fault)); }
  int Hits(int id) const { return FailureInjector::Instance().Hits(id); }
};

}  // namespace flarnom
