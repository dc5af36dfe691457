#pragma once
// Work on a run of items shared out between the caller and a pool's
// threads: the run is cut in pieces, which wait in the pool's queue behind
// what it holds already; the threads take them from the front, the caller
// does from the back those no thread has begun, so that both meet in the
// middle and none waits for the other longer than one piece takes.

#include <cstddef>
#include <functional>

#include "core/worker_pool.h"

namespace flarnom {

// Calls `work(begin, end)` on pieces of [0, count) of at least `fewest`
// items (about four a thread), each once, on the pool's threads and on the
// caller's (with `own`); returns once every piece is done. `work` must be
// safe to call on several threads at once for different pieces.
void WorkInPieces(WorkerPool& pool, FileSystem& own, std::size_t count, std::size_t fewest,
                  const std::function<void(std::size_t begin, std::size_t end)>& work);

// Whether `count` items are worth sharing out that way.
inline bool WorthSharing(const WorkerPool& pool, std::size_t count, std::size_t fewest) {
  return pool.workers() > 1 && count >= 2 * fewest;
}

}  // namespace flarnom
