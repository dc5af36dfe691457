// The survey and the pass as frmmain starts them: on a worker thread, with the
// action controls off and the user's input held back until the run has ended,
// the progress shown from a timer, a stop button, and a summary at the end.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <memory>

#include "core/name_text_check.h"
#include "core/survey.h"
#include "core/texts.h"
#include "flow/run_flow.h"
#include "ui/flat_button.h"
#include "ui/folder_picker.h"
#include "ui/group_radio_button.h"
#include "ui/input_blocker.h"
#include "ui/main_window.h"
#include "ui/path_label.h"
#include "ui/qt_text.h"
#include "ui/reason_text.h"

namespace flarnom {

void Tfrmmain::Edit1KeyDown(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  const auto source = TrimmedFolder(edit1, QStringLiteral("源目录"));
  if (source && RequireFolder(edit1, *source, QStringLiteral("源目录"))) SurveyRun();
}

void Tfrmmain::FlatButton1Click() {
  if (IsRunning()) return;
  clb1->clear();
  const QString chosen = browseForFolder(this, kVideosFolderRoot, kPickerFlags, browseRoot_);
  if (chosen.isEmpty()) {
    ForgetSurveyCount();
    return;
  }
  TakeSourceFolder(chosen);
}

void Tfrmmain::OpenSourceFolder(const QString& folder) {
  if (IsRunning()) return;
  clb1->clear();
  TakeSourceFolder(folder);
}

void Tfrmmain::TakeSourceFolder(const QString& folder) {
  edit1->setEditText(folder);
  RememberFolder(edit1, folder);
  const auto source = TrimmedFolder(edit1, QStringLiteral("源目录"));
  if (source && !source->empty()) SurveyRun();
}

void Tfrmmain::FlatButton3Click() {
  const QString chosen = browseForFolder(this, kVideosFolderRoot, kPickerFlags, browseRoot_);
  if (chosen.isEmpty()) return;
  edit2->setEditText(chosen);
  RememberFolder(edit2, chosen);
}

// 开始改名: a plan first, a question when it foresees problems, then the pass.
void Tfrmmain::FlatButton2Click() { StartRun(RunMode::Pass, AskFirst::WhenProblems); }

// The format pass: as 开始改名, once a format is chosen.
void Tfrmmain::FlatButton4Click() {
  StartRun(RunMode::Pass, AskFirst::WhenProblems, /*needsFormat=*/true);
}

// 预览全部: the whole plan shown; 开始改名 in it runs the pass of that very request.
void Tfrmmain::PreviewAllClick() { StartRun(RunMode::Pass, AskFirst::ShowPlan); }

void Tfrmmain::SurveyRun() { StartRun(RunMode::Survey, AskFirst::Never); }

void Tfrmmain::StopButtonClick() {
  if (!IsRunning()) return;
  progress_.RequestStop();  // the run ends after its current file
  StopButton->setEnabled(false);
  StopButton->setText(QStringLiteral("正在停止"));
}

void Tfrmmain::StartRun(RunMode mode, AskFirst ask, bool needsFormat) {
  std::optional<RunRequest> request = ReadRequest(mode, ask);
  if (!request) return;
  // Without a survey to wait for, the format is asked for at once.
  if (needsFormat && !request->surveyFirst && !FormatChosen()) return;
  StartFlow(std::move(*request), needsFormat);
}

void Tfrmmain::StartFlow(RunRequest request, bool needsFormat) {
  flow_ = std::make_shared<RunFlow>(std::move(request), Stages());
  questions_ = Questions(needsFormat);
  RunNextStage();
}

RunStages Tfrmmain::Stages() const {
  return RunStages{
      [survey = runSurvey](std::string_view source, ExtensionList& list, RunObserver& observer,
                           int) { return survey(source, list, observer); },
      runPlan, runPass};
}

std::optional<RunRequest> Tfrmmain::ReadRequest(RunMode mode, AskFirst ask) {
  if (IsRunning()) return std::nullopt;
  RunRequest request;
  request.mode = mode;
  request.ask = ask;
  const auto source = TrimmedFolder(edit1, QStringLiteral("源目录"));
  if (!source) return std::nullopt;
  request.source = *source;
  if (mode != RunMode::Survey) {
    if (!RequireFolder(edit1, *source, QStringLiteral("源目录"))) return std::nullopt;
    const auto target = TrimmedFolder(edit2, QStringLiteral("目标目录"));
    if (!target || !RequireFolder(edit2, *target, QStringLiteral("目标目录"))) return std::nullopt;
    request.target = *target;
    const auto options = ReadOptions();
    if (!options || !RequireUsableNameTexts(*options) || !OpenFormatToolsFor(*options)) {
      return std::nullopt;
    }
    request.options = *options;
    request.list = ListFromClb1();
  }
  request.state = state_;
  request.surveyFirst = mode == RunMode::Survey || NeedsSurvey(request.source, request.list);
  // The unticks kept for this folder go to its first survey.
  if (request.surveyFirst && request.source == pendingListSource_)
    request.untick = pendingUnticked_;
  return request;
}

RunQuestions Tfrmmain::Questions(bool needsFormat) {
  RunQuestions questions;
  questions.aboutProblems = [this](int problems) { return askAboutProblems(problems); };
  questions.reviewPlan = [this] { return OpenFullPreview(); };
  questions.renameInPlace = [this] {
    return askQuestion(QStringLiteral("目标目录就是源目录：将直接改名原文件，可以撤销。继续？"));
  };
  if (needsFormat) questions.readyToPlan = [this] { return FormatChosen(); };
  return questions;
}

bool Tfrmmain::FormatChosen() {
  if (cb1->currentIndex() >= 0) return true;
  ReportError(QStringLiteral("请先在列表中选择一种格式。"));
  cb1->setFocus(Qt::OtherFocusReason);
  return false;
}

void Tfrmmain::RunNextStage() {
  if (!flow_ || !flow_->next()) return;
  const RunStage stage = *flow_->next();
  const RunRequest& request = flow_->request();
  const int steps = request.source == surveyedSource_ ? surveySteps_ : 0;
  const RunKind kind = stage == RunStage::Survey ? RunKind::Survey
                       : stage == RunStage::Plan ? RunKind::Plan
                                                 : RunKind::Pass;
  BeginRun(kind, stage == RunStage::Survey ? 0 : steps);
  std::shared_ptr<PlanRows> rows;
  if (stage == RunStage::Survey) clb1->clear();
  if (stage == RunStage::Plan) {
    rows = std::make_shared<PlanRows>();
    rows->Reserve(static_cast<std::size_t>(std::max(steps, 0)));  // a step a file or folder
    rows->SetTops(request.source, request.target);
  }
  run_.Start(
      [flow = flow_, rows, this] {
        if (!rows) return flow->RunNext(progress_);
        PlanCollector collector(*rows);
        TwoObservers both(collector, progress_);
        return flow->RunNext(both);
      },
      [this, stage, rows](RunResult result) { StageEnded(stage, result, rows); });
}

// The window shows each stage's outcome as it ends; then the flow goes on
// (asking what is to be asked) unless the window is closing.
void Tfrmmain::StageEnded(RunStage stage, const RunResult& result, std::shared_ptr<PlanRows> rows) {
  const std::shared_ptr<RunFlow> flow = flow_;
  if (stage == RunStage::Pass) {
    state_ = flow->state();
    KeepResumable(*flow, result);
    // Folders a pass worked in, typed or picked, are offered again.
    if (flow->Completed(result) || result.stopped) {
      RememberFolder(edit1, ToQt(flow->request().source));
      RememberFolder(edit2, ToQt(flow->request().target));
    }
  }
  EndRun(result);
  if (stage == RunStage::Survey) ShowSurveyedList(result);
  if (stage == RunStage::Plan) {
    lastPlan_ = std::move(rows);
    Label8->setFullText({});  // the plan wrote nothing: no target file to name
  }
  ShowRunError(result);
  SetControlsEnabled(true);
  if (stage == RunStage::Survey) {
    CheckBox1Click();
    CheckBox2Click();
  }
  RestoreFocus();
  ReportMissingSource(result, flow->request().source);
  emit RunFinished();
  if (closing_) return;
  flow->Finish(result, questions_);
  RunNextStage();
}

// A stopped survey's list lacks what it did not reach, and a pass leaves out
// the files of an extension not in the list: none is kept, so that the next
// start surveys again.
void Tfrmmain::ShowSurveyedList(const RunResult& result) {
  const std::string& source = flow_->request().source;
  if (!result.stopped) {
    FillClb1(flow_->list());
    listSource_ = source;
    // Once: from now on the list on screen is what is kept.
    pendingUnticked_.clear();
    pendingListSource_.clear();
  }
  const bool complete = !result.error && !result.stopped;
  surveyedSource_ = complete ? source : std::string();
  surveySteps_ = complete ? progress_.steps() : 0;
}

// The list is gone: the count of its survey would be taken for the folder in the box.
void Tfrmmain::ForgetSurveyCount() {
  Label3->clear();
  if (runKind_ != RunKind::Survey) return;
  RunSummary->clear();
  RunSummary->hide();
  FailuresButton->hide();
}

bool Tfrmmain::RequireFolder(QComboBox* box, std::string_view text, const QString& what) {
  if (!text.empty()) return true;
  ReportError(QStringLiteral("请填写%1。").arg(what));
  box->setFocus(Qt::OtherFocusReason);
  return false;
}

bool Tfrmmain::RequireUsableNameTexts(const RenameOptions& options) {
  const auto unusable = FindUnusableNameText(options, state_);
  if (!unusable) return true;
  QLineEdit* edit = nullptr;
  QString name;
  switch (unusable->box) {
    case NameTextBox::Edit4: edit = Edit4, name = QStringLiteral("新文件名"); break;
    case NameTextBox::Edit5: edit = Edit5, name = QStringLiteral("新扩展名"); break;
    case NameTextBox::Edit8: edit = Edit8, name = QStringLiteral("文件名部分替换的新文字"); break;
    case NameTextBox::Edit10: edit = Edit10, name = QStringLiteral("扩展名部分替换的新文字"); break;
  }
  const QString found = unusable->found == '/' ? QStringLiteral("“/”") : QStringLiteral("空字符");
  ReportError(QStringLiteral("“%1”框中有%2，文件名里不能有它，改名不会成功。请改正后再开始。")
                  .arg(name, found));
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
  return false;
}

bool Tfrmmain::ReportMissingSource(const RunResult& result, std::string_view source) {
  if (closing_ || result.failures.empty()) return false;
  const Failure& first = result.failures.front();
  if (first.operation != FileOperation::EnterFolder || first.path != source) return false;
  ReportError(QStringLiteral("无法打开源目录“%1”：%2")
                  .arg(ToShownQString(codec_, source), ChineseReason(first.reason, codec_)));
  edit1->setFocus(Qt::OtherFocusReason);
  return true;
}

void Tfrmmain::BeginRun(RunKind kind, int scale) {
  runKind_ = kind;
  // Disabling the focused button moves the focus on; it comes back after the run.
  focusBeforeRun_ = focusWidget();
  SetControlsEnabled(false);
  UndoButton->setEnabled(false);
  ResumeButton->setEnabled(false);
  AdvancedButton->setEnabled(false);
  SetInputsInactive(true);
  lastFailures_.clear();
  FailuresButton->hide();
  RunSummary->clear();
  RunSummary->setToolTip({});
  RunSummary->hide();
  StopButton->setText(QStringLiteral("停止"));
  StopButton->setEnabled(true);
  PreviewAllButton->hide();
  StopButton->show();
  StopButton->setFocus(Qt::OtherFocusReason);  // the one control that takes input now
  Label3->clear();  // a count from an earlier run would be taken for this one's
  progress_.Reset(scale);
  shown_ = ProgressReading{};
  ProgressBar1->setVisible(true);
  ProgressBar1->setValue(0);
  inputBlocker_->SetActive(true);
  runClock_.start();
  progressTimer_->start();
}

void Tfrmmain::EndRun(const RunResult& result) {
  progressTimer_->stop();
  ShowProgress();  // the final values, kept until the next run
  // A run that went through to its end has done all it was to do, whichever
  // files the extension list left out.
  if (!result.error && !result.stopped) ProgressBar1->setValue(ProgressBar1->maximum());
  inputBlocker_->SetActive(false);
  StopButton->hide();
  PreviewAllButton->show();
  AdvancedButton->setEnabled(true);
  SetInputsInactive(false);
  lastFailures_ = result.failures;
  ShowSummary(result);
}

void Tfrmmain::ShowSummary(const RunResult& result) {
  const RunSummaryText summary =
      SummarizeRun(runKind_, result, runClock_.elapsed(), Label7->fullText());
  const QFontMetrics metrics = RunSummary->fontMetrics();
  const int left = RunSummary->x();
  const int right = PreviewAllButton->x() - 6;  // clear of the button beside it
  int room = right - left;
  if (!lastFailures_.empty()) {
    // Counted by the rule the command line counts by; a report of notes alone says so.
    const int failed = CountFailures(lastFailures_);
    const int notes = static_cast<int>(lastFailures_.size()) - failed;
    // A plan has done nothing: its failures are foreseen.
    const QString failures = runKind_ == RunKind::Plan ? QStringLiteral("预计 %1 项会失败")
                                                       : QStringLiteral("%1 项操作失败");
    FailuresButton->setText(failed > 0 ? failures.arg(failed)
                                       : QStringLiteral("%1 项提示").arg(notes));
    FailuresButton->resize(FailuresButton->sizeHint().width(), FailuresButton->height());
    room -= FailuresButton->width() + 6;
  }
  QString text = metrics.elidedText(summary.text, Qt::ElideRight, room);
  if (!summary.lastFile.isEmpty() && text == summary.text) {
    text += metrics.elidedText(summary.lastFile, Qt::ElideMiddle,
                               room - metrics.horizontalAdvance(text));
  }
  RunSummary->setText(text);
  RunSummary->setToolTip(summary.text + summary.lastFile);
  RunSummary->resize(metrics.horizontalAdvance(text) + 2, RunSummary->height());
  RunSummary->show();
  if (!lastFailures_.empty()) {
    FailuresButton->move(left + RunSummary->width() + 6, RunSummary->y());
    FailuresButton->show();
  }
}

void Tfrmmain::SetInputsInactive(bool inactive) {
  // Input to them is held back during a run; they look it. Their own enabled
  // states (a rename group that is off) come back afterwards.
  if (inactive) {
    if (!inactiveInputs_.empty()) return;
    QWidget* const inputs[] = {edit1,        edit2,        clb1,         Edit4,        se1,
                               Edit5,        Edit7,        Edit8,        Edit9,        Edit10,
                               CheckBox3,    RadioButton1, RadioButton2, RadioButton3, RadioButton7,
                               RadioButton4, RadioButton5, RadioButton6, RadioButton8};
    for (QWidget* input : inputs) {
      inactiveInputs_.emplace_back(input, input->isEnabled());
      input->setEnabled(false);
    }
  } else {
    for (const auto& [input, enabled] : inactiveInputs_) input->setEnabled(enabled);
    inactiveInputs_.clear();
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
  if (shown_.sourceVersion != shownSource) {
    Label7->setFullText(ToShownQString(codec_, shown_.sourcePath));
  }
  if (shown_.targetVersion != shownTarget) {
    Label8->setFullText(ToShownQString(codec_, shown_.targetPath));
  }
  if (ProgressBar1->maximum() != shown_.maximum) ProgressBar1->setMaximum(shown_.maximum);
  ProgressBar1->setValue(shown_.position);
}

void Tfrmmain::ShowRunError(const RunResult& result) {
  if (result.error && !closing_) ReportError(ChineseReason(*result.error, codec_));
}

void Tfrmmain::StopRunForClosing() {
  closing_ = true;
  if (!IsRunning()) return;
  progress_.RequestStop();  // the run ends after its current file
  run_.FinishNow();
}

}  // namespace flarnom
