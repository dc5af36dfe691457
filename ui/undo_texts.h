#pragma once
// What the window says about taking a run back: the question with the run's
// summary, and the outcome of the undo.

#include <QString>

#include "history/kept_undo_steps.h"
#include "history/run_list.h"
#include "history/undo_run.h"

namespace flarnom {

class Codec;

// 撤销 ... 吗？ with the run's time, target, mode and file count.
QString UndoQuestion(const PastRun& run);

// What was reversed and what could not, one line each as far as `kept` keeps
// them and the number of the rest, or why nothing was done.
QString UndoReportText(const UndoReport& report, const KeptUndoSteps& kept, Codec& codec);

}  // namespace flarnom
