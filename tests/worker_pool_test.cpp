#include "core/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ahead_queue.h"

namespace flarnom {
namespace {

TEST(WorkerPool, DefaultIsOneACoreUpToFour) {
  const int workers = DefaultWorkerCount();
  EXPECT_GE(workers, 1);
  EXPECT_LE(workers, 4);
}

// Results come back in the order queued, wherever they were made; with one
// worker all of them are made on the caller's thread.
TEST(WorkerPool, ResultsComeInQueueOrder) {
  for (int workers : {1, 2, 4}) {
    WorkerPool pool(workers);
    AheadQueue<std::pair<int, std::thread::id>> queue(pool);
    std::atomic<int> made{0};
    for (int i = 0; i < 200; ++i) {
      queue.Push([i, &made](FileSystem&, std::pair<int, std::thread::id>& out) {
        out = {i * i, std::this_thread::get_id()};
        ++made;
      });
    }
    // With other threads, one of them makes the first result before it is asked for.
    while (workers > 1 && made == 0) std::this_thread::yield();
    FileSystem own;
    int elsewhere = 0;
    for (int i = 0; i < 200; ++i) {
      const auto& [value, thread] = queue.Front(own);
      EXPECT_EQ(value, i * i);
      if (thread != std::this_thread::get_id()) ++elsewhere;
      queue.Pop();
    }
    EXPECT_EQ(elsewhere > 0, workers > 1) << workers;
  }
}

// What was dropped is never made, and nothing is still being made once Clear
// returns: the walk closes the folders the work uses right after it.
TEST(WorkerPool, ClearDropsWhatIsQueuedAndWaitsForWhatIsBegun) {
  for (int workers : {1, 3}) {
    WorkerPool pool(workers);
    std::atomic<bool> cleared{false};
    std::atomic<int> made{0}, late{0};
    {
      AheadQueue<int> queue(pool);
      for (int i = 0; i < 500; ++i) {
        queue.Push([&](FileSystem&, int& out) {
          out = ++made;
          for (int pause = 0; pause < 20; ++pause) std::this_thread::yield();
          if (cleared) ++late;
        });
      }
      while (workers > 1 && made == 0) std::this_thread::yield();
      queue.Clear();
      cleared = true;
      EXPECT_EQ(queue.size(), 0u);
    }
    const int madeThen = made;
    std::this_thread::yield();
    EXPECT_EQ(late, 0) << workers;
    EXPECT_EQ(made, madeThen) << workers;
    if (workers == 1) {
      EXPECT_EQ(madeThen, 0);  // nothing is made before it is asked for
    }
  }
}

}  // namespace
}  // namespace flarnom
