#include "platform/walk_limits.h"

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>

namespace flarnom {

StackRoom::StackRoom() {
  pthread_attr_t attr;
  if (::pthread_getattr_np(::pthread_self(), &attr) != 0) return;
  void* low = nullptr;
  std::size_t size = 0;
  // The guard page lies within the reported range on some systems: not counted as room.
  std::size_t guard = 0;
  if (::pthread_attr_getstack(&attr, &low, &size) == 0) {
    ::pthread_attr_getguardsize(&attr, &guard);
    lowest_ = reinterpret_cast<std::uintptr_t>(low) + guard;
  }
  ::pthread_attr_destroy(&attr);
}

std::size_t StackRoom::Left() const {
  // This frame's own address, on the real stack even where a sanitizer keeps
  // locals elsewhere; the caller's frame is just above it.
  const auto at = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (lowest_ == 0) return SIZE_MAX;
  return at > lowest_ ? at - lowest_ : 0;
}

std::size_t RaisedOpenFileLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return SIZE_MAX;
  if (limit.rlim_cur < kOpenFilesWanted && limit.rlim_cur < limit.rlim_max) {
    struct rlimit raised = limit;
    raised.rlim_cur = std::min<rlim_t>(limit.rlim_max, kOpenFilesWanted);
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? SIZE_MAX : limit.rlim_cur;
}

}  // namespace flarnom
