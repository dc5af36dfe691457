// 撤销上次改名: the last run not undone yet, taken back by its journal once the
// user has confirmed its summary, on the worker thread as a run is, with its
// progress and a stop button; what was reversed and what could not is shown after.

#include <QPushButton>
#include <memory>

#include "history/journal_folder.h"
#include "history/run_journal.h"
#include "platform/program_location.h"
#include "ui/flat_button.h"
#include "ui/main_window.h"
#include "ui/path_label.h"
#include "ui/text_dialog.h"
#include "ui/undo_texts.h"

#ifndef FLARNOM_VERSION
#error "FLARNOM_VERSION is set by the build from the project's version"
#endif

namespace flarnom {
namespace {

constexpr char kProgram[] = "flarnom " FLARNOM_VERSION;

}  // namespace

void Tfrmmain::SetUpUndo() {
  journalFolder_ = JournalFolder(QueryProgramLocation(codec_));
  if (!journalFolder_.empty()) runPass = RunStages::Real({journalFolder_, kProgram}).pass;
  runUndo = UndoRun;
  showUndoReport = [this](const QString& text) {
    ShowTextDialog(this, QStringLiteral("UndoReport"), QStringLiteral("撤销上次改名"), text);
  };

  // In the free band between the source and the target file, where no
  // control of the design is, right-aligned with the start button.
  UndoButton = new FlatButton(QStringLiteral("撤销上次改名"), form);
  UndoButton->setObjectName(QStringLiteral("UndoButton"));
  UndoButton->setGeometry(448, 66, 83, 20);
  connect(UndoButton, &QPushButton::clicked, this, [this] { UndoButtonClick(); });
  connect(this, &Tfrmmain::RunFinished, this, [this] { UpdateUndoButton(); });
  UpdateUndoButton();
}

void Tfrmmain::UpdateUndoButton() {
  const bool canUndo = !journalFolder_.empty() && latestRun_.CanUndo(journalFolder_);
  UndoButton->setEnabled(canUndo && !IsRunning());
}

void Tfrmmain::UndoButtonClick() {
  if (IsRunning() || journalFolder_.empty()) return;
  const std::optional<PastRun> run = LatestRunToUndo(journalFolder_);
  if (!run || !askQuestion(UndoQuestion(*run))) {
    UpdateUndoButton();
    return;
  }
  BeginRun(RunKind::Undo);
  // They name files as the run left them, which the undo takes back.
  Label7->setFullText({});
  Label8->setFullText({});
  auto report = std::make_shared<UndoReport>();
  auto kept = std::make_shared<KeptUndoSteps>();
  UndoRequest request{run->journal, journalFolder_, kProgram};
  request.onStep = [kept](const UndoStep& step) { kept->Add(step); };
  // The bar steps a record at a time; 停止 and Esc end the undo before the next.
  request.goOn = [progress = &progress_](std::size_t done, std::size_t records) {
    progress->SetPosition(done, records);
    return !progress->StopRequested();
  };
  run_.Start(
      [report, request = std::move(request), undo = runUndo] {
        *report = undo(request);
        RunResult result;
        result.filesHandled = report->Reversed();
        result.stopped = report->stopped;
        return result;
      },
      [this, report, kept](RunResult result) {
        EndRun(result);
        SetControlsEnabled(true);
        RestoreFocus();
        UpdateUndoButton();
        if (!closing_) showUndoReport(UndoReportText(*report, *kept, codec_));
        emit RunFinished();
      });
}

}  // namespace flarnom
