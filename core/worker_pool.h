#pragma once
// A few threads that do a walk's file work ahead of it (copies, folder
// listings), each with a FileSystem of its own, since one serves one thread.
// The walk's own thread counts as one of them: work that no thread has begun
// when the walk needs it, the walk does itself. With one worker no thread is
// started, and everything happens on the walk's thread in the walk's order.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/file_system.h"

namespace flarnom {

// The workers of a run unless told otherwise: one a core the process may
// use, at most four.
int DefaultWorkerCount();

// One piece of work; its result lives in the derived type.
class WorkItem {
 public:
  virtual ~WorkItem() = default;
  virtual void Run(FileSystem& fs) = 0;

 private:
  friend class WorkerPool;
  enum class State { Queued, Running, Done, Dropped };
  State state_ = State::Queued;
};

class WorkerPool {
 public:
  // `workers` in all, counting the caller's thread: starts workers - 1 threads.
  explicit WorkerPool(int workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int workers() const { return static_cast<int>(threads_.size()) + 1; }
  // Hands `item` to the threads (with none, it waits for Finish).
  void Post(std::shared_ptr<WorkItem> item);
  // Returns once `item` is done: the caller runs it on `fs` when no thread has
  // begun it, and while another thread makes it, the caller makes queued ones.
  void Finish(WorkItem& item, FileSystem& fs);
  // Drops every item no thread has begun, then waits until the others are done.
  void Drop(const std::vector<WorkItem*>& items);

 private:
  void Work(const std::stop_token& stop);
  void Unqueue(WorkItem& item);

  std::mutex mutex_;
  std::condition_variable_any work_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<WorkItem>> queue_;  // only items no one has begun
  std::vector<std::jthread> threads_;            // last: stopped and joined first
};

}  // namespace flarnom
