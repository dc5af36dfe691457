#include "core/worker_pool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "core/ahead_queue.h"

namespace flarnom {
namespace {

TEST(WorkerPool, DefaultIsOneACoreUpToFour) {
  const int workers = DefaultWorkerCount();
  EXPECT_GE(workers, 1);
  EXPECT_LE(workers, 4);
}

// A process held to one processor (taskset, a container's cpuset) walks
// alone: more threads than processors only take turns.
TEST(WorkerPool, DefaultFollowsTheProcessorsTheProcessMayUse) {
  int heldToOne = 0;
  std::thread([&] {  // a thread of its own: the test's own mask stays
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    heldToOne = DefaultWorkerCount();
  })
      .join();
  EXPECT_EQ(heldToOne, 1);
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

// A room that holds one result at a time, as a nearly full disk holds one
// copy: the oldest work fails while later ones hold the room, and succeeds
// when made again alone, the later ones dropped to be queued again.
TEST(WorkerPool, RedoFrontAloneMakesTheOldestAgainWithNothingBesideIt) {
  WorkerPool pool(4);  // three threads besides the caller's
  std::atomic<int> used{0}, made{0};
  struct Held {
    std::shared_ptr<void> room;  // releases the room when the result goes
    bool failed = false;
  };
  const auto take = [&](Held& out) {
    out.failed = false;
    if (++used > 1) {
      --used;
      out.failed = true;
    } else {
      out.room = std::shared_ptr<void>(nullptr, [&used](void*) { --used; });
    }
  };
  AheadQueue<Held> queue(pool);
  queue.Push([&](FileSystem&, Held& out) {
    // The oldest tries last, once the later ones have taken the room.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (made < 2 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    take(out);
    ++made;
  });
  for (int i = 0; i < 2; ++i) {
    queue.Push([&](FileSystem&, Held& out) {
      take(out);
      ++made;
    });
  }
  FileSystem own;
  ASSERT_TRUE(queue.Front(own).failed);
  EXPECT_FALSE(queue.RedoFrontAlone(own).failed);
  EXPECT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue.TakeDropped(), 2u);
  EXPECT_EQ(queue.TakeDropped(), 0u);
  EXPECT_EQ(used, 1);  // only the oldest holds the room now
  queue.Pop();
  EXPECT_EQ(used, 0);
}

}  // namespace
}  // namespace flarnom
