#pragma once
// Runs one survey or pass at a time on a worker thread and hands its result
// back on the thread of a receiving object, through its event queue.

#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "core/run_result.h"

class QObject;

namespace flarnom {

class BackgroundRun {
 public:
  using Job = std::function<RunResult()>;
  using Done = std::function<void(RunResult)>;

  explicit BackgroundRun(QObject* receiver) : receiver_(receiver) {}
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  bool running() const { return thread_.joinable(); }

  // Starts `job` on a worker. When it has ended, `done` gets its result on the
  // receiver's thread. An exception that escapes the job becomes the result's error.
  void Start(Job job, Done done);

  // Waits for the worker and delivers the result at once (for closing the
  // window); the queued delivery then finds nothing left to do.
  void FinishNow() { Finish(generation_); }

 private:
  void Finish(unsigned generation);

  QObject* receiver_;  // outlives the worker: the owner waits for it
  std::thread thread_;
  Done done_;
  unsigned generation_ = 0;  // tells a stale queued delivery from the current run's
  std::mutex resultMutex_;
  std::optional<RunResult> result_;  // guarded by resultMutex_
};

}  // namespace flarnom
