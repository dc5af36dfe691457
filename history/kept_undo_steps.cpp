/*
 * Puts each undo step in failures or others, and only counts it once that list is full.
 */
#include "history/kept_undo_steps.h"

namespace flarnom {

void KeptUndoSteps::Add(const UndoStep& step) {
  const bool failure = IsUndoFailure(step.outcome);
  std::vector<UndoStep>& list = failure ? failures_ : others_;
  if (list.size() < perList_) {
    list.push_back(step);
  } else {
    ++(failure ? failuresLeftOut_ : othersLeftOut_);
  }
}

}  // namespace flarnom
