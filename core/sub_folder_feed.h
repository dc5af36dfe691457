#pragma once
// The sub-folders of a listed folder, opened and listed a few ahead of the
// walk on the workers, and taken by the walk in its own order. Nothing is
// reported here: the walk reports each as it reaches it, as it would have
// opened and listed it then.

#include <cstddef>
#include <optional>
#include <vector>

#include "core/ahead_queue.h"
#include "core/walk_context.h"
#include "platform/file_facts.h"

namespace flarnom {

class ListingCache;
class PassExecutor;

struct ListedSubFolder {
  int openError = 0;  // from opening it (sub.folder is closed then)
  SubFolder sub;      // its verdict is the walk's to give
  int listError = 0;
  std::vector<FolderEntry> entries;
  // By entry, whether each regular file may be read, when the executor asks
  // it ahead (on the worker, beside the listing); empty when every file may be, or not asked.
  std::vector<int> readRefusals;
  bool readsEveryFile = false;  // FileSystem::ReadsEveryFileIn, when asked
  // By entry, the facts of each file (nullopt: not to be had), when the steps read them:
  // asked on the worker, so that the walk's thread makes no call a file for them.
  std::vector<std::optional<FileFacts>> facts;
};

class SubFolderFeed {
 public:
  // `entries` is the listing of `folder`; both outlive the feed. A folder
  // that is `skip` (the pass's target) is opened, never listed: the walk
  // skips it. `reads`: the executor that asks ahead whether the files may be
  // read (PassExecutor::AskReadsAhead), when a pass lists. `factsAhead`: each
  // file's facts are read beside the listing (ListedSubFolder::facts).
  // `listings`: where the sub-folders' listings are kept between walks, if anywhere.
  SubFolderFeed(WorkerPool& pool, const OpenFolder& folder, const std::vector<FolderEntry>& entries,
                std::size_t ahead, std::optional<FolderId> skip = std::nullopt,
                const PassExecutor* reads = nullptr, bool factsAhead = false,
                ListingCache* listings = nullptr);
  ~SubFolderFeed() = default;  // drops what was not taken, waiting for what is being made
  SubFolderFeed(const SubFolderFeed&) = delete;
  SubFolderFeed& operator=(const SubFolderFeed&) = delete;

  // The next sub-folder the walk enters (an entry Enters holds for), once
  // opened and listed (on `own` when no worker has begun it). It stays until Next.
  ListedSubFolder& Take(FileSystem& own);
  void Next();

  // Whether the walk enters `entry` (and so the feed opens it).
  static bool Enters(const FolderEntry& entry) {
    return entry.convertible && entry.isFolder && !entry.isLink;
  }

 private:
  void TopUp();

  const OpenFolder& folder_;
  const std::vector<FolderEntry>& entries_;
  std::size_t next_ = 0;  // the next entry to look at for queueing
  std::size_t ahead_;
  std::optional<FolderId> skip_;
  const PassExecutor* reads_;
  bool factsAhead_;
  ListingCache* listings_;
  AheadQueue<ListedSubFolder> queue_;
  ListedSubFolder* taken_ = nullptr;  // the front, once taken
  std::vector<FolderEntry> done_;     // its listing once done with, for a worker to free
};

}  // namespace flarnom
