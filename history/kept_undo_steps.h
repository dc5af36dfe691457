#pragma once
// The steps of an undo as a window lists them: those that took nothing back
// and the others (reversed, notes), each list up to a bound, and how many
// more there were: an undo of millions of files shows its first steps of each
// kind and its counts, and holds no more of them than that.

#include <cstddef>
#include <vector>

#include "history/undo_run.h"

namespace flarnom {

inline constexpr std::size_t kKeptUndoSteps = 1000;

class KeptUndoSteps {
 public:
  explicit KeptUndoSteps(std::size_t perList = kKeptUndoSteps) : perList_(perList) {}

  void Add(const UndoStep& step);

  const std::vector<UndoStep>& failures() const { return failures_; }
  const std::vector<UndoStep>& others() const { return others_; }
  // The steps of each list past its bound.
  std::size_t failuresLeftOut() const { return failuresLeftOut_; }
  std::size_t othersLeftOut() const { return othersLeftOut_; }

 private:
  std::size_t perList_;
  std::vector<UndoStep> failures_, others_;
  std::size_t failuresLeftOut_ = 0, othersLeftOut_ = 0;
};

}  // namespace flarnom
