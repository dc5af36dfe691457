#pragma once
// The question asked when the start button's plan foresees problems.

#include <QString>

#include "ui/main_window.h"

namespace flarnom {

// What the question says: the kinds of problem the plan (when known) holds, each with its count.
QString ProblemsText(int problems, const PlanRows* plan);

ProblemChoice AskAboutProblems(QWidget* owner, int problems, const PlanRows* plan);

}  // namespace flarnom
