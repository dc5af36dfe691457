/*
 * Answers each call put to AskFailureSeam with a verdict: go ahead, move fewer bytes, or fail with
 * a chosen errno, perhaps after a wait. Faults arrive through Add, or once from the environment as
 * text that ParseFaults turns into Fault values. DecideArmed compares a call with the armed faults
 * in the order they were added and keeps counts per fault. The list and its counts are shared
 * between threads and touched only under the mutex.
 */
#include "platform/failure_injector.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace flarnom {
namespace {

// The path a descriptor has open, as /proc tells it (an unnamed file shows as
// "<folder>/#<inode> (deleted)"); empty when it cannot be told.
std::string PathOfFd(int fd) {
  char link[40], target[4096];
  // AT_FDCWD is no real descriptor and has no entry under /proc/self/fd, so the working folder is
  // asked for instead.
  if (fd == AT_FDCWD) {
    return ::getcwd(target, sizeof target) ? std::string(target) : std::string();
  }
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// An absolute name stands alone, as the *at calls ignore the folder then. Otherwise a folder open
// at /tmp/a and the name b give /tmp/a/b; without a name the descriptor's own path is the answer.
std::string PathOf(int fd, const char* name) {
  if (name && name[0] == '/') return name;
  std::string path = fd >= 0 || fd == AT_FDCWD ? PathOfFd(fd) : std::string();
  if (name && name[0]) path.append(1, '/').append(name);
  return path;
}

bool Matches(const Fault& fault, SysCall call, const CallPaths& paths) {
  // All bits of openFlags must be present: O_TMPFILE includes the O_DIRECTORY bit, so testing for
  // any shared bit would also hit plain folder opens.
  if (fault.call != call || (paths.flags & fault.openFlags) != fault.openFlags) return false;
  if (fault.path.empty()) return true;
  return PathOf(paths.fd, paths.name).find(fault.path) != std::string::npos ||
         ((paths.fd2 >= 0 || paths.name2) &&
          PathOf(paths.fd2, paths.name2).find(fault.path) != std::string::npos);
}

// `seen` counts from 1 and includes the present call: nth 3 with times 2 hits calls 3 and 4, and
// call 5 is past the end (3 + 2).
bool IsHit(const Fault& fault, int seen) {
  return seen >= fault.nth && (fault.times == kEveryCall || seen < fault.nth + fault.times);
}

struct Named {
  std::string_view name;
  int value;
};

constexpr Named kCalls[] = {
    {"open", static_cast<int>(SysCall::Open)},
    {"read", static_cast<int>(SysCall::Read)},
    {"write", static_cast<int>(SysCall::Write)},
    {"copy-range", static_cast<int>(SysCall::CopyRange)},
    {"truncate", static_cast<int>(SysCall::Truncate)},
    {"chmod", static_cast<int>(SysCall::Chmod)},
    {"set-times", static_cast<int>(SysCall::SetTimes)},
    {"link", static_cast<int>(SysCall::Link)},
    {"rename", static_cast<int>(SysCall::Rename)},
    {"unlink", static_cast<int>(SysCall::Unlink)},
    {"close", static_cast<int>(SysCall::Close)},
};

constexpr Named kErrors[] = {
    {"0", 0},           {"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EINTR", EINTR},
    {"EACCES", EACCES}, {"EDQUOT", EDQUOT}, {"EPERM", EPERM},   {"EROFS", EROFS},
    {"EXDEV", EXDEV},   {"EFBIG", EFBIG},   {"ENOENT", ENOENT}, {"EEXIST", EEXIST},
};

template <std::size_t N>
std::optional<int> Lookup(const Named (&table)[N], std::string_view name) {
  // An unknown name gives nullopt rather than 0, because 0 is itself a valid entry of kErrors.
  for (const Named& entry : table) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars stops at the first character it cannot use, so without the check of `end` the text
  // "5x" would pass as 5.
  return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Only the first "=" separates, so a path may contain more of them. It cannot contain ":" or ";",
// which have already split the text. False refuses the whole fault, so a half-filled `fault` is
// never used.
bool ParseSetting(std::string_view setting, Fault& fault) {
  const std::size_t equals = setting.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view key = setting.substr(0, equals), value = setting.substr(equals + 1);
  if (key == "nth") return ParseNumber(value, fault.nth) && fault.nth > 0;
  if (key == "times") {
    if (value == "every") {
      fault.times = kEveryCall;
      return true;
    }
    return ParseNumber(value, fault.times) && fault.times > 0;
  }
  if (key == "path") {
    fault.path = value;
    return true;
  }
  if (key == "move") return ParseNumber(value, fault.moveFirst);
  if (key == "delay") {
    long ms = 0;
    if (!ParseNumber(value, ms)) return false;
    fault.delay = std::chrono::milliseconds(ms);
    return true;
  }
  return false;
}

std::optional<Fault> ParseFault(std::string_view text) {
  const std::vector<std::string_view> parts = Split(text, ':');
  if (parts.size() < 2) return std::nullopt;
  const auto call = Lookup(kCalls, parts[0]);
  const auto error = Lookup(kErrors, parts[1]);
  if (!call || !error) return std::nullopt;
  Fault fault;
  fault.call = static_cast<SysCall>(*call);
  fault.error = *error;
  for (std::size_t i = 2; i < parts.size(); ++i) {
    if (!ParseSetting(parts[i], fault)) return std::nullopt;
  }
  return fault;
}

}  // namespace

Verdict AskFailureSeam(SysCall call, const CallPaths& paths) {
  return FailureInjector::Instance().Decide(call, paths);
}

std::optional<std::vector<Fault>> ParseFaults(std::string_view text) {
  std::vector<Fault> faults;
  for (std::string_view part : Split(text, ';')) {
    // Skipping empty parts allows a trailing ";" and makes empty text an empty list, not an error.
    if (part.empty()) continue;
    auto fault = ParseFault(part);
    if (!fault) return std::nullopt;
    faults.push_back(std::move(*fault));
  }
  return faults;
}

FailureInjector& FailureInjector::Instance() {
  static FailureInjector injector;
  // A static initialiser runs once, and other threads wait for it, so no call is judged before the
  // environment's faults are armed. It must use `injector` directly: calling Instance() here would
  // enter this same initialisation again.
  static const bool fromEnvironment = [] {
    const char* text = std::getenv("FLARNOM_FAULTS");
    if (!text) return false;
    const auto faults = ParseFaults(text);
    // A test that misspelt its faults must not pass as though none were meant.
    if (!faults) std::abort();
    for (const Fault& fault : *faults) injector.Add(fault);
    return true;
  }();
  static_cast<void>(fromEnvironment);
  return injector;
}

int FailureInjector::Add(Fault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back({std::move(fault)});
  armed_.store(true, std::memory_order_release);
  // The number is an index into faults_, so it holds only until Clear, after which numbering
  // starts at 0 again.
  return static_cast<int>(faults_.size()) - 1;
}

int FailureInjector::Hits(int id) const {
  std::lock_guard lock(mutex_);
  return id >= 0 && static_cast<std::size_t>(id) < faults_.size() ? faults_[id].hits : 0;
}

void FailureInjector::Clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
  armed_.store(false, std::memory_order_release);
}

Verdict FailureInjector::DecideArmed(SysCall call, const CallPaths& paths) {
  const int savedErrno = errno;  // the /proc look-ups must not change what the caller sees
  Verdict verdict;
  std::chrono::milliseconds delay{0};
  {
    std::lock_guard lock(mutex_);
    // No early exit: every matching fault counts the call, even when another has already failed
    // it. The longest delay, the smallest limit and the first error win.
    for (Armed& armed : faults_) {
      const Fault& fault = armed.fault;
      if (!Matches(fault, call, paths)) continue;
      ++armed.seen;
      // The short transfer is extra to the `times` failures, so counting shifts by one after it.
      // With nth 3, times 1 and move 100, call 3 moves at most 100 bytes, call 4 fails (4 - 1 = 3)
      // and call 5 goes ahead.
      if (armed.movedFirst ? !IsHit(fault, armed.seen - 1) : !IsHit(fault, armed.seen)) continue;
      ++armed.hits;
      delay = std::max(delay, fault.delay);
      if (fault.moveFirst > 0 && !armed.movedFirst) {
        armed.movedFirst = true;
        verdict.limit = std::min(verdict.limit, fault.moveFirst);
      } else if (fault.error != 0 && verdict.error == 0) {
        verdict.error = fault.error;
      }
    }
  }
  // Outside the lock: the other threads' calls go on meanwhile.
  if (delay.count() > 0) std::this_thread::sleep_for(delay);
  errno = savedErrno;
  return verdict;
}

}  // namespace flarnom
