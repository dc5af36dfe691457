#pragma once
// Work queued in a walk's order on a WorkerPool, its results taken back in
// the same order.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/worker_pool.h"

namespace flarnom {

template <typename Result>
class AheadQueue {
 public:
  using Work = std::function<void(FileSystem&, Result&)>;

  explicit AheadQueue(WorkerPool& pool) : pool_(pool) {}
  ~AheadQueue() { Clear(); }
  AheadQueue(const AheadQueue&) = delete;
  AheadQueue& operator=(const AheadQueue&) = delete;

  std::size_t size() const { return items_.size(); }
  void Push(Work work) {
    auto item = std::make_shared<Item>(std::move(work));
    items_.push_back(item);
    pool_.Post(std::move(item));
  }
  // The oldest result once it is made; made on `own` (the caller's) when no worker has begun it.
  Result& Front(FileSystem& own) {
    Item& item = *items_.front();
    pool_.Finish(item, own);
    return item.result;
  }
  void Pop() { items_.pop_front(); }
  // Drops every result after the oldest (waiting for those being made), then
  // makes the oldest again on `own`, alone: for work that failed because the
  // work beside it took a shared room (a disk filled by the copies after it).
  Result& RedoFrontAlone(FileSystem& own) {
    std::vector<WorkItem*> later;
    for (std::size_t i = 1; i < items_.size(); ++i) later.push_back(items_[i].get());
    if (!later.empty()) pool_.Drop(later);
    dropped_ += later.size();
    items_.resize(1);
    Item& front = *items_.front();
    front.Run(own);  // the work sets its whole result, as it did the first time
    return front.result;
  }
  // How many results RedoFrontAlone dropped since the last call, for the
  // caller to queue again.
  std::size_t TakeDropped() { return std::exchange(dropped_, 0); }
  // Drops every result not taken, waiting for those being made.
  void Clear() {
    if (items_.empty()) return;
    std::vector<WorkItem*> items;
    for (const auto& item : items_) items.push_back(item.get());
    pool_.Drop(items);
    items_.clear();
    dropped_ = 0;
  }

 private:
  struct Item : WorkItem {
    explicit Item(Work w) : work(std::move(w)) {}
    void Run(FileSystem& fs) override { work(fs, result); }
    Work work;
    Result result{};
  };

  WorkerPool& pool_;
  std::deque<std::shared_ptr<Item>> items_;
  std::size_t dropped_ = 0;
};

}  // namespace flarnom
