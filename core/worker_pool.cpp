#include "core/worker_pool.h"

#include <algorithm>

#include "platform/usable_cores.h"

namespace flarnom {

int DefaultWorkerCount() { return std::clamp(UsableCoreCount(), 1, 4); }

WorkerPool::WorkerPool(int workers) {
  for (int i = 1; i < workers; ++i) {
    threads_.emplace_back([this](std::stop_token stop) { Work(stop); });
  }
}

WorkerPool::~WorkerPool() {
  for (std::jthread& thread : threads_) thread.request_stop();
  threads_.clear();  // joins
}

void WorkerPool::Post(std::shared_ptr<WorkItem> item) {
  if (threads_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(item));
  }
  work_.notify_one();
}

void WorkerPool::Unqueue(WorkItem& item) {
  const auto it =
      std::find_if(queue_.begin(), queue_.end(),
                   [&](const std::shared_ptr<WorkItem>& q) { return q.get() == &item; });
  if (it != queue_.end()) queue_.erase(it);
}

void WorkerPool::Finish(WorkItem& item, FileSystem& fs) {
  std::unique_lock lock(mutex_);
  while (item.state_ != WorkItem::State::Done) {
    WorkItem* run = &item;
    std::shared_ptr<WorkItem> held;  // an item of the queue, held while it runs here
    if (item.state_ == WorkItem::State::Queued) {
      Unqueue(item);
    } else if (!queue_.empty()) {
      // `item` is being made elsewhere: rather than wait, make the oldest queued one.
      held = std::move(queue_.front());
      queue_.pop_front();
      run = held.get();
    } else {
      done_.wait(lock, [&] { return item.state_ == WorkItem::State::Done; });
      break;
    }
    run->state_ = WorkItem::State::Running;
    lock.unlock();
    run->Run(fs);
    lock.lock();
    run->state_ = WorkItem::State::Done;
    held.reset();
  }
}

void WorkerPool::Drop(const std::vector<WorkItem*>& items) {
  std::unique_lock lock(mutex_);
  // All at once, so that no thread goes on to begin one while the others are dropped.
  for (WorkItem* item : items) {
    if (item->state_ != WorkItem::State::Queued) continue;
    Unqueue(*item);
    item->state_ = WorkItem::State::Dropped;
  }
  for (WorkItem* item : items) {
    done_.wait(lock, [&] { return item->state_ != WorkItem::State::Running; });
  }
}

void WorkerPool::Work(const std::stop_token& stop) {
  FileSystem fs;
  for (;;) {
    std::shared_ptr<WorkItem> item;
    {
      std::unique_lock lock(mutex_);
      if (!work_.wait(lock, stop, [&] { return !queue_.empty(); })) return;
      item = std::move(queue_.front());
      queue_.pop_front();
      item->state_ = WorkItem::State::Running;
    }
    item->Run(fs);
    {
      // The reference goes before the item is seen done: its owner, and only
      // it, ends it (a copy not named is removed while its folder is open).
      std::lock_guard lock(mutex_);
      item->state_ = WorkItem::State::Done;
      item.reset();
    }
    done_.notify_all();
  }
}

}  // namespace flarnom
