#include "core/listing_cache.h"

#include <linux/magic.h>
#include <sys/timerfd.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cerrno>

namespace flarnom {
namespace {

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// File systems whose folders' times the kernel itself keeps, on this machine's
// clock: a change of the folder on another machine (a share), or by a FUSE
// driver that may keep no times, would go unseen.
bool KeepsFolderTimes(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC: return true;
    default: return false;
  }
}

// A timer on the clock, due long after any walk, whose read fails with
// ECANCELED once the clock was set (timerfd_create(2)).
UniqueFd WatchClock() {
  UniqueFd fd(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC));
  itimerspec due{};
  ::clock_gettime(CLOCK_REALTIME, &due.it_value);
  due.it_value.tv_sec += 100L * 365 * 24 * 3600;
  if (fd.valid() && ::timerfd_settime(fd.get(), TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &due,
                                      nullptr) != 0) {
    return UniqueFd();
  }
  return fd;
}

}  // namespace

ListingCache::ListingCache(long settledSeconds)
    : settledSeconds_(settledSeconds), clockWatch_(WatchClock()) {}

bool ListingCache::ClockRanOn() {
  if (!clockWatch_.valid()) return false;
  uint64_t expirations = 0;
  if (sys::read(clockWatch_.get(), &expirations, sizeof expirations) < 0 && errno == ECANCELED) {
    kept_.clear();
    entries_ = 0;
    ++clockRuns_;
  }
  return true;
}

bool ListingCache::Stamp::operator==(const Stamp& o) const {
  return device == o.device && inode == o.inode && size == o.size && links == o.links &&
         SameTime(modified, o.modified) && SameTime(changed, o.changed);
}

bool ListingCache::Keepable(int fd, const Stamp& stamp, const timespec& readAt,
                            const std::vector<FolderEntry>& entries) const {
  const auto settled = [&](const timespec& t) {
    return t.tv_sec + settledSeconds_ < readAt.tv_sec;
  };
  if (!settled(stamp.modified) || !settled(stamp.changed)) return false;
  if (std::any_of(entries.begin(), entries.end(), [](const FolderEntry& e) { return e.isLink; })) {
    return false;
  }
  return KeepsFolderTimes(fd);
}

int ListingCache::List(FileSystem& fs, const OpenFolder& folder, std::vector<FolderEntry>& out) {
  uint64_t run = 0;  // the clock's run the status is taken in: before it, with no lock held
  {
    const std::lock_guard lock(mutex_);
    if (!ClockRanOn()) return fs.List(folder, out);
    run = clockRuns_;
  }
  struct stat st;
  if (::fstat(folder.fd(), &st) != 0) return fs.List(folder, out);
  const Stamp stamp{st.st_dev, st.st_ino, st.st_size, st.st_nlink, st.st_mtim, st.st_ctim};
  const Key key{st.st_dev, st.st_ino};
  std::shared_ptr<const std::vector<FolderEntry>> kept;
  {
    const std::lock_guard lock(mutex_);
    if (!ClockRanOn()) return fs.List(folder, out);
    if (const auto it = kept_.find(key);
        clockRuns_ == run && it != kept_.end() && it->second.stamp == stamp) {
      kept = it->second.entries;
      ++hits_;
    }
  }
  if (kept) {
    out = *kept;
    return 0;
  }
  timespec readAt{};
  ::clock_gettime(CLOCK_REALTIME, &readAt);
  const int error = fs.List(folder, out);
  if (error || !Keepable(folder.fd(), stamp, readAt, out)) return error;
  auto entries = std::make_shared<const std::vector<FolderEntry>>(out);
  const std::lock_guard lock(mutex_);
  // Read while the clock was set: its stamp may be taken again.
  if (!ClockRanOn() || clockRuns_ != run) return 0;
  auto& slot = kept_[key];
  if (slot.entries) entries_ -= slot.entries->size();
  if (entries_ + entries->size() > kMostEntries) {
    slot.entries.reset();
    kept_.erase(key);
    return 0;
  }
  entries_ += entries->size();
  slot = Kept{stamp, std::move(entries)};
  return 0;
}

}  // namespace flarnom
