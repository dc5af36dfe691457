// The survey and the pass as frmmain starts them: on a worker thread, with the
// action controls off and the user's input held back until the run has ended,
// and the progress shown from a timer.

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "core/survey.h"
#include "core/texts.h"
#include "ui/folder_picker.h"
#include "ui/input_blocker.h"
#include "ui/main_window.h"

namespace flarnom {

void Tfrmmain::Edit1KeyDown(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  const auto source = TrimmedFolder(edit1, QStringLiteral("源目录"));
  if (source && !source->empty()) SurveyRun();
}

void Tfrmmain::FlatButton1Click() {
  if (IsRunning()) return;
  clb1->clear();
  const QString chosen = browseForFolder(this, kVideosFolderRoot, kPickerFlags, browseRoot_);
  if (chosen.isEmpty()) return;
  edit1->setEditText(chosen);
  if (edit1->findText(chosen, Qt::MatchFixedString) < 0) AppendHistory(edit1, chosen);
  const auto source = TrimmedFolder(edit1, QStringLiteral("源目录"));
  if (source && !source->empty()) SurveyRun();
}

void Tfrmmain::FlatButton3Click() {
  const QString chosen = browseForFolder(this, kVideosFolderRoot, kPickerFlags, browseRoot_);
  if (chosen.isEmpty()) return;
  edit2->setEditText(chosen);
  if (edit2->findText(chosen, Qt::MatchFixedString) < 0) AppendHistory(edit2, chosen);
}

void Tfrmmain::FlatButton2Click() {
  EnsureSurvey([this] { PlanThenPass(); });
}

void Tfrmmain::FlatButton4Click() {
  EnsureSurvey([this] {
    if (cb1->currentIndex() >= 0) PlanThenPass();
  });
}

void Tfrmmain::EnsureSurvey(std::function<void()> then) {
  if (IsRunning()) return;
  const auto source = TrimmedFolder(edit1, QStringLiteral("源目录"));
  if (!source) return;
  if (NeedsSurvey(*source, ListFromClb1())) {
    SurveyRun(std::move(then));
  } else {
    then();
  }
}

void Tfrmmain::SurveyRun(std::function<void()> then) {
  if (IsRunning()) return;
  const auto source = TrimmedFolder(edit1, QStringLiteral("源目录"));
  if (!source) return;
  BeginRun();
  clb1->clear();
  auto list = std::make_shared<ExtensionList>();
  run_.Start([survey = runSurvey, source = *source, list,
              this] { return survey(source, *list, progress_); },
             [this, list, then = std::move(then)](RunResult result) {
               EndRun(result);
               FillClb1(*list);
               ShowRunError(result);
               SetControlsEnabled(true);
               CheckBox1Click();
               CheckBox2Click();
               RestoreFocus();
               emit RunFinished();
               if (then && !result.error && !result.stopped && !closing_) then();
             });
}

std::optional<Tfrmmain::PassInputs> Tfrmmain::ReadPassInputs() {
  if (IsRunning()) return std::nullopt;
  const auto source = TrimmedFolder(edit1, QStringLiteral("源目录"));
  const auto target = source ? TrimmedFolder(edit2, QStringLiteral("目标目录")) : std::nullopt;
  if (!source || !target || source->empty() || target->empty()) return std::nullopt;
  const auto options = ReadOptions();
  if (!options) return std::nullopt;
  // The worker changes its own copy of the operation code.
  return PassInputs{*source, *target, *options, std::make_shared<OperationState>(state_),
                    std::make_shared<const ExtensionList>(ListFromClb1())};
}

void Tfrmmain::PassRun() {
  auto in = ReadPassInputs();
  if (!in) return;
  BeginRun();
  auto state = in->state;  // comes back at the end
  run_.Start(
      [pass = runPass, in = std::move(*in), this] {
        return pass(in.source, in.target, in.options, *in.state, *in.list, progress_);
      },
      [this, state](RunResult result) {
        state_ = *state;
        EndRun(result);
        ShowRunError(result);
        SetControlsEnabled(true);
        RestoreFocus();
        emit RunFinished();
      });
}

void Tfrmmain::BeginRun() {
  // Disabling the focused button moves the focus on; it comes back after the run.
  focusBeforeRun_ = focusWidget();
  SetControlsEnabled(false);
  lastFailures_.clear();
  FailuresButton->hide();
  progress_.Reset();
  shown_ = ProgressReading{};
  ProgressBar1->setVisible(true);
  inputBlocker_->SetActive(true);
  progressTimer_->start();
}

void Tfrmmain::EndRun(const RunResult& result) {
  progressTimer_->stop();
  ShowProgress();  // the final values
  inputBlocker_->SetActive(false);
  lastFailures_ = result.failures;
  if (!lastFailures_.empty()) {
    // Counted by the rule the command line counts by; a report of notes alone says so.
    const int failed = CountFailures(lastFailures_);
    const int notes = static_cast<int>(lastFailures_.size()) - failed;
    FailuresButton->setText(failed > 0 ? QStringLiteral("%1 项操作失败").arg(failed)
                                       : QStringLiteral("%1 项提示").arg(notes));
    FailuresButton->resize(FailuresButton->sizeHint().width(), FailuresButton->height());
    FailuresButton->show();
  }
}

void Tfrmmain::RestoreFocus() {
  if (focusBeforeRun_ && focusBeforeRun_->isEnabled() && focusBeforeRun_->isVisible()) {
    focusBeforeRun_->setFocus(Qt::OtherFocusReason);
  }
  focusBeforeRun_ = nullptr;
}

void Tfrmmain::ShowProgress() {
  const int32_t shownCount = shown_.fileCount;
  const uint64_t shownSource = shown_.sourceVersion;
  const uint64_t shownTarget = shown_.targetVersion;
  progress_.Read(shown_);
  if (shown_.fileCount != shownCount && shown_.fileCount > 0) {
    Label3->setText(ToQt(kFileCountPrefix) + QString::number(shown_.fileCount));
    Label3->resize(Label3->sizeHint().width(), Label3->height());  // sizes itself to its text
  }
  if (shown_.sourceVersion != shownSource) Label7->setText(ToQt(shown_.sourcePath));
  if (shown_.targetVersion != shownTarget) Label8->setText(ToQt(shown_.targetPath));
  if (ProgressBar1->maximum() != shown_.maximum) ProgressBar1->setMaximum(shown_.maximum);
  ProgressBar1->setValue(shown_.position);
}

void Tfrmmain::ShowRunError(const RunResult& result) {
  if (result.error) ReportError(ToQt(*result.error));
}

void Tfrmmain::StopRunForClosing() {
  closing_ = true;
  if (!IsRunning()) return;
  progress_.RequestStop();  // the run ends after its current file
  run_.FinishNow();
}

}  // namespace flarnom
