// 继续上次: a pass stopped with 停止 (or Esc) is gone on from with the request
// it had, whatever the controls say now: the files it did are not done again,
// and the rest get the names and counters a pass never stopped gives them.

#include <QPushButton>

#include "flow/run_flow.h"
#include "history/journal_folder.h"
#include "ui/flat_button.h"
#include "ui/main_window.h"

namespace flarnom {

void Tfrmmain::SetUpResume() {
  // In the free band between the source and the target file, left of 撤销上次改名.
  ResumeButton = new FlatButton(QStringLiteral("继续上次"), form);
  ResumeButton->setObjectName(QStringLiteral("ResumeButton"));
  ResumeButton->setGeometry(359, 66, 83, 20);
  ResumeButton->setToolTip(
      QStringLiteral("从上次停止的地方继续：同样的源目录、目标目录和选项，已做的文件不再做"));
  connect(ResumeButton, &QPushButton::clicked, this, [this] { ResumeButtonClick(); });
  connect(this, &Tfrmmain::RunFinished, this, [this] { UpdateResumeButton(); });
  UpdateResumeButton();
}

// A pass stopped on request, with a journal, can be gone on from: the stages'
// list (the survey's, with its unticks) goes in the request, and no survey,
// plan or question comes first. Any other pass ends what there was to go on from.
void Tfrmmain::KeepResumable(const RunFlow& flow, const RunResult& result) {
  resumable_.reset();
  resumableJournal_.clear();
  if (!result.stopped || result.journal.empty() || flow.inPlace()) return;
  RunRequest request = flow.request();
  request.list = flow.list();
  request.surveyFirst = false;
  request.untick.clear();
  request.ask = AskFirst::Never;
  request.resume = true;
  resumable_ = std::move(request);
  resumableJournal_ = result.journal;
}

void Tfrmmain::UpdateResumeButton() {
  // Only the newest journal's run is gone on from: a run or undo since ends it.
  bool newest = false;
  if (resumable_ && !journalFolder_.empty()) {
    const std::vector<std::string> journals = ListJournalFiles(journalFolder_);
    newest = !journals.empty() && journals.back() == resumableJournal_;
  }
  ResumeButton->setEnabled(newest && !IsRunning());
}

void Tfrmmain::ResumeButtonClick() {
  if (IsRunning() || !resumable_) return;
  StartFlow(*resumable_, /*needsFormat=*/false);
}

}  // namespace flarnom
