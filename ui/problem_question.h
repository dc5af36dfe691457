#pragma once
// The question asked when the start button's plan foresees problems.

#include "ui/main_window.h"

namespace flarnom {

ProblemChoice AskAboutProblems(QWidget* owner, int problems);

}  // namespace flarnom
