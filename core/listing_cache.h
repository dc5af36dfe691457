#pragma once
// The listings of a source's folders kept between the walks of one live
// preview: after an edit of the steps the walk plans the same folders again,
// and a folder whose entries cannot have changed is not read again.
//
// A folder's listing is kept with its status (inode, size, link count and
// both times to the nanosecond) and given again only while a fresh status of
// the open folder equals it: adding, removing or renaming an entry changes the
// folder's change time. A listing is kept only where that holds for sure: on
// a local file system of the kernel's, when the folder last changed more than
// a few seconds before it was read (so that no change can share its time
// stamp), and when no entry is a link (whose target is no entry of the folder).
// Those times tell changes apart only while the clock runs on: once it is set
// (back, a change may take a kept time again), nothing kept before is given.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"
#include "platform/unique_fd.h"

namespace flarnom {

class ListingCache {
 public:
  // Listings beyond this many entries in all are not kept.
  static constexpr std::size_t kMostEntries = 300'000;  // about 45 MB

  // `settledSeconds`: how long before its listing a folder must have last
  // changed for the listing to be kept.
  explicit ListingCache(long settledSeconds = 3);

  // `folder`'s listing as FileSystem::List gives it, from the cache when it is there and
  // the folder is as it was then, else through `fs` (and kept when it may be).
  int List(FileSystem& fs, const OpenFolder& folder, std::vector<FolderEntry>& out);
  // Listings given from the cache so far.
  std::size_t hits() const {
    const std::lock_guard lock(mutex_);
    return hits_;
  }

 private:
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    nlink_t links = 0;
    timespec modified{}, changed{};
    bool operator==(const Stamp& o) const;
  };
  struct Kept {
    Stamp stamp;
    std::shared_ptr<const std::vector<FolderEntry>> entries;
  };
  struct Key {
    dev_t device;
    ino_t inode;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept { return k.inode * 31 + k.device; }
  };
  bool Keepable(int fd, const Stamp& stamp, const timespec& readAt,
                const std::vector<FolderEntry>& entries) const;
  // Drops every kept listing when the clock was set since the last look;
  // false when the clock cannot be watched. Called with `mutex_` held.
  bool ClockRanOn();

  const long settledSeconds_;
  UniqueFd clockWatch_;  // a timer told of every setting of the clock
  mutable std::mutex mutex_;
  uint64_t clockRuns_ = 0;  // the clock's runs between settings seen so far
  std::unordered_map<Key, Kept, KeyHash> kept_;
  std::size_t entries_ = 0;
  std::size_t hits_ = 0;
};

}  // namespace flarnom
