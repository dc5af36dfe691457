#include "core/work_in_pieces.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace flarnom {
namespace {

// Pieces a thread, so that a thread kept busy by other work leaves its share to the others.
constexpr std::size_t kPiecesAThread = 4;

class Piece : public WorkItem {
 public:
  using Work = std::function<void(std::size_t, std::size_t)>;
  Piece(const Work& work, std::size_t begin, std::size_t end)
      : work_(work), begin_(begin), end_(end) {}
  void Run(FileSystem&) override { work_(begin_, end_); }

 private:
  const Work& work_;  // the caller's, which waits for every piece
  std::size_t begin_, end_;
};

}  // namespace

void WorkInPieces(WorkerPool& pool, FileSystem& own, std::size_t count, std::size_t fewest,
                  const std::function<void(std::size_t begin, std::size_t end)>& work) {
  const auto threads = static_cast<std::size_t>(pool.workers());
  const std::size_t pieces = threads * kPiecesAThread;
  const std::size_t size = std::max({fewest, std::size_t{1}, (count + pieces - 1) / pieces});
  std::vector<std::shared_ptr<Piece>> posted;
  for (std::size_t begin = 0; begin < count; begin += size) {
    posted.push_back(std::make_shared<Piece>(work, begin, std::min(count, begin + size)));
    pool.Post(posted.back());
  }
  try {
    for (auto piece = posted.rbegin(); piece != posted.rend(); ++piece) pool.Finish(**piece, own);
  } catch (...) {
    // A piece the caller made failed: none may still run on `work` once it is gone.
    std::vector<WorkItem*> items;
    for (const std::shared_ptr<Piece>& piece : posted) items.push_back(piece.get());
    pool.Drop(items);
    throw;
  }
}

}  // namespace flarnom
