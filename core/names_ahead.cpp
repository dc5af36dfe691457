/*
 * Names a batch of files, in pieces through the worker pool when the batch is large enough, else
 * in one go on the calling thread. Each piece borrows a runner from a locked free list and returns
 * it for reuse.
 */
#include "core/names_ahead.h"

#include "core/work_in_pieces.h"

namespace flarnom {
namespace {

// Fewer names a piece than this and handing it over costs more than it saves.
constexpr std::size_t kFewestAPiece = 32;

}  // namespace

void NameInto(StepRunner& runner, const StepFile& file, SteppedName& out) {
  try {
    // If this throws, the assignment does not happen and `out.name` stays as it was; errors other
    // than PageReadError pass to the caller.
    out.name = runner.NewName(file, out.missing);
  } catch (const PageReadError& error) {
    out.pageError = error;
  }
}

std::unique_ptr<StepRunner> StepRunners::Take() {
  {
    std::lock_guard lock(mutex_);
    if (!free_.empty()) {
      std::unique_ptr<StepRunner> runner = std::move(free_.back());
      free_.pop_back();
      return runner;
    }
  }
  // Built after the lock is released, so other threads can take and give runners meanwhile.
  return std::make_unique<StepRunner>(program_, fields_);
}

void StepRunners::Give(std::unique_ptr<StepRunner> runner) {
  std::lock_guard lock(mutex_);
  free_.push_back(std::move(runner));
}

bool WorthNamingAhead(const WorkerPool& pool, std::size_t count) {
  return WorthSharing(pool, count, kFewestAPiece);
}

void NameAhead(WorkerPool& pool, FileSystem& own, StepRunners& runners,
               std::span<const StepFile> files, std::span<SteppedName> out) {
  const auto name = [&](std::size_t begin, std::size_t end) {
    runners.Name(
        begin, end, [&](std::size_t i) -> const StepFile& { return files[i]; }, out);
  };
  if (WorthNamingAhead(pool, files.size())) {
    WorkInPieces(pool, own, files.size(), kFewestAPiece, name);
  } else {
    name(0, files.size());
  }
}

}  // namespace flarnom
