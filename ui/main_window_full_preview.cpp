// The full preview and the warning before a clash: both are the pass's own
// plan, made by the dry run on the worker thread with the progress bar.

#include <QComboBox>
#include <QDialog>
#include <algorithm>

#include "core/survey.h"
#include "ui/main_window.h"
#include "ui/preview_dialog.h"

namespace flarnom {

void Tfrmmain::PreviewAllClick() {
  if (!ReadyToStart()) return;  // what is missing is said, as the start buttons say it
  EnsureSurvey([this] { PlanRun([this] { OpenFullPreview(); }); });
}

void Tfrmmain::PlanRun(std::function<void()> then) {
  auto in = ReadPassInputs();  // the plan works on its own copy of the operation code
  if (!in) return;
  const int steps = in->source == surveyedSource_ ? surveySteps_ : 0;
  BeginRun(RunKind::Plan, steps);
  const std::string source = in->source;
  auto rows = std::make_shared<PlanRows>();
  rows->Reserve(static_cast<std::size_t>(std::max(steps, 0)));  // a step a file or folder
  run_.Start(
      [plan = runPlan, in = std::move(*in), rows, this] {
        PlanCollector collector(progress_, *rows);
        return plan(in.source, in.target, in.options, *in.state, *in.list, collector);
      },
      [this, rows, source, then = std::move(then)](RunResult result) {
        EndRun(result);
        ShowRunError(result);
        SetControlsEnabled(true);
        RestoreFocus();
        lastPlan_ = rows;
        const bool missing = ReportMissingSource(result, source);  // no preview of nothing
        emit RunFinished();
        if (!result.error && !result.stopped && !missing && !closing_) then();
      });
}

void Tfrmmain::OpenFullPreview() {
  if (!lastPlan_) return;
  PreviewDialog dialog(
      lastPlan_, [this](std::string_view text) { return ToQt(text); }, this);
  const bool start = execPreview(dialog) == QDialog::Accepted;
  if (start) PassRun();  // the same folders, options and list: the plan just shown
}

// No question on a clean plan, so a clean run goes as before.
void Tfrmmain::PlanThenPass() {
  PlanRun([this] {
    const int problems = lastPlan_ ? lastPlan_->problems() : 0;
    if (problems == 0) return PassRun();
    switch (askAboutProblems(problems)) {
      case ProblemChoice::Preview: return OpenFullPreview();
      case ProblemChoice::GoOn: return PassRun();
      case ProblemChoice::Cancel: return;
    }
  });
}

}  // namespace flarnom
