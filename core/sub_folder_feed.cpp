/*
 * Opens and lists sub-folders on worker threads while the walk is still busy with earlier ones.
 * They are queued in the order of the entries, so the walk gets them in that order whichever
 * worker finishes first. The walk alternates Take and Next, and both refill the queue.
 */
#include "core/sub_folder_feed.h"

#include <cassert>

#include "core/listing_cache.h"
#include "core/pass_executor.h"

namespace flarnom {
namespace {

void ReadFactsAhead(ListedSubFolder& out) {
  // One slot for each entry, folders included, so that an index into `entries` fits here too.
  out.facts.assign(out.entries.size(), std::nullopt);
  for (std::size_t i = 0; i < out.entries.size(); ++i) {
    const FolderEntry& e = out.entries[i];
    if (!e.convertible || e.isFolder) continue;
    if (FileFacts f; StatFileAt(out.sub.folder.fd(), e.diskName, f) == 0) out.facts[i] = f;
  }
}

}  // namespace

SubFolderFeed::SubFolderFeed(WorkerPool& pool, const OpenFolder& folder,
                             const std::vector<FolderEntry>& entries, std::size_t ahead,
                             std::optional<FolderId> skip, const PassExecutor* reads,
                             bool factsAhead, ListingCache* listings)
    : folder_(folder),
      entries_(entries),
      ahead_(ahead < 1 ? 1 : ahead),
      skip_(skip),
      reads_(reads),
      factsAhead_(factsAhead),
      listings_(listings),
      queue_(pool) {
  TopUp();
}

void SubFolderFeed::TopUp() {
  // One more than `ahead_`: the one the walk is in stays in the queue until Next.
  for (; next_ < entries_.size() && queue_.size() <= ahead_; ++next_) {
    const FolderEntry& entry = entries_[next_];
    if (!Enters(entry)) continue;
    queue_.Push([&parent = folder_, &entry, skip = skip_, reads = reads_, facts = factsAhead_,
                 listings = listings_,
                 done = std::move(done_)](FileSystem& fs, ListedSubFolder& out) mutable {
      // The listing the walk is done with is freed by the thread that
      // likely made it, which frees its own memory faster.
      std::vector<FolderEntry>().swap(done);
      out.openError = OpenForWalk(fs, parent, entry, out.sub);
      // The skipped folder is known only by its id, which takes opening it first.
      if (out.openError || (skip && out.sub.stat.id == *skip)) return;
      out.listError = listings ? listings->List(fs, out.sub.folder, out.entries)
                               : fs.List(out.sub.folder, out.entries);
      if (reads) reads->AskReadsAhead(fs, out);
      if (facts) ReadFactsAhead(out);
    });
    // A moved-from vector has no promised content, so it is emptied explicitly.
    done_.clear();
  }
}

ListedSubFolder& SubFolderFeed::Take(FileSystem& own) {
  assert(queue_.size() > 0);
  ListedSubFolder& listed = queue_.Front(own);
  taken_ = &listed;
  TopUp();
  return listed;
}

void SubFolderFeed::Next() {
  assert(taken_);
  // The listing is moved out before Pop gives up its slot; TopUp then hands it to the next task to
  // free.
  done_ = std::move(taken_->entries);
  taken_ = nullptr;
  queue_.Pop();
  TopUp();
}

}  // namespace flarnom
