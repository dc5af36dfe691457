// 高级改名…: the dialog of rename steps over the window's own request. Its
// preview is the window's dry run of that request with the steps; its 开始改名
// hands the very request shown to the window's flow, which plans, asks and
// runs it as FlatButton2 does, with progress, 停止, summary, journal and undo.

#include <QDialog>
#include <QPushButton>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/naming_record.h"
#include "core/step_program.h"
#include "platform/program_location.h"
#include "rules/media_field_reader.h"
#include "rules/preset_store.h"
#include "ui/advanced_rename_dialog.h"
#include "ui/flat_button.h"
#include "ui/main_window.h"

namespace flarnom {
namespace {

// The extension list a preview's survey made, for the previews after it while
// the dialog is open: an edit of the steps changes no extension, and the
// window's own list, once filled, is not surveyed again either. 开始改名 runs
// the request as it was made, with its own survey.
struct SurveyedList {
  std::mutex mutex;
  std::optional<std::pair<std::string, std::vector<std::string>>> of;  // source, unticks
  ExtensionList list;
};

// The files the last preview named through its steps, for the next one's
// names made ahead (a preview's walks run one at a time, on a worker).
class LastNamed {
 public:
  std::shared_ptr<const NamingRecord> get() {
    const std::lock_guard lock(mutex_);
    return record_;
  }
  // A walk stopped midway records less than the one before it may have.
  void Keep(std::shared_ptr<const NamingRecord> record, bool whole) {
    const std::lock_guard lock(mutex_);
    if (whole || !record_ || record->size() >= record_->size()) record_ = std::move(record);
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<const NamingRecord> record_;
};

// The plan of `request`: a survey first when its list needs one and `surveyed`
// holds none of its source. Only the plan's events reach `observer`; each
// stage asks it whether to stop.
RunResult PlanWithSteps(const RunStages& stages, RunRequest request, SurveyedList& surveyed,
                        RunObserver& observer) {
  class StopOnly : public RunObserver {
   public:
    explicit StopOnly(RunObserver& asked) : asked_(asked) {}
    bool StopRequested() override { return asked_.StopRequested(); }

   private:
    RunObserver& asked_;
  } surveyObserver(observer);
  request.mode = RunMode::DryRun;
  request.ask = AskFirst::Never;
  const std::pair<std::string, std::vector<std::string>> key(request.source, request.untick);
  if (request.surveyFirst && request.untick.empty()) {
    // Nothing to untick: the survey's list, every extension ticked, selects
    // every file the plan meets (it walks no folder the survey does not), so
    // the plan goes without it, as the command line's dry run does.
    request.surveyFirst = false;
    request.list.TickUnlisted();
  }
  if (request.surveyFirst) {
    const std::lock_guard lock(surveyed.mutex);
    if (surveyed.of == key) {
      request.list = surveyed.list;
      request.surveyFirst = false;
      request.untick.clear();
    }
  }
  RunFlow flow(std::move(request), stages);
  RunResult result;
  while (flow.next()) {
    const bool plan = *flow.next() == RunStage::Plan;
    result = flow.RunNext(plan ? observer : surveyObserver);
    if (!plan && flow.Completed(result)) {
      const std::lock_guard lock(surveyed.mutex);
      surveyed.of = key;
      surveyed.list = flow.list();
    }
    flow.Finish(result, {});
  }
  return result;
}

}  // namespace

void Tfrmmain::SetUpAdvanced() {
  // In the free band between the source and the target file, left of 继续上次.
  AdvancedButton = new FlatButton(QStringLiteral("高级改名…"), form);
  AdvancedButton->setObjectName(QStringLiteral("AdvancedButton"));
  AdvancedButton->setGeometry(270, 66, 83, 20);
  AdvancedButton->setToolTip(
      QStringLiteral("按步骤改名：模板、正则、插入、删除、格式化，编号顺序与预设，随时预览全部"));
  connect(AdvancedButton, &QPushButton::clicked, this, [this] { AdvancedButtonClick(); });
  execAdvanced = [](AdvancedRenameDialog& dialog) { return dialog.exec(); };
}

std::optional<RunRequest> Tfrmmain::AdvancedRequest(const StepList& list, QString& why) {
  reportInto_ = &why;
  std::optional<RunRequest> request = ReadRequest(RunMode::DryRun, AskFirst::Never);
  reportInto_ = nullptr;
  if (!request) {
    if (why.isEmpty()) why = QStringLiteral("正在运行，请等它结束。");
    return std::nullopt;
  }
  if (list.IsPlain()) return request;  // the window's own run
  // A numbering alone numbers the window's own operation, as the command line's --order does.
  StepList steps = list;
  if (steps.steps.empty()) steps.steps.emplace_back();
  std::string error;
  request->steps = StepProgram::Compile(steps, request->options, error);
  if (!request->steps) {
    why = StepErrorText(error);
    return std::nullopt;
  }
  request->fields = std::make_shared<MediaFieldReader>();
  return request;
}

void Tfrmmain::AdvancedButtonClick() {
  if (IsRunning()) return;
  AdvancedRenameDialog::Window window;
  window.makeRequest = [this](const StepList& list, QString& why) {
    return AdvancedRequest(list, why);
  };
  window.walk = [stages = Stages(), surveyed = std::make_shared<SurveyedList>(),
                 named = std::make_shared<LastNamed>(),
                 listings = std::make_shared<ListingCache>()](const RunRequest& request,
                                                              RunObserver& observer) {
    RunRequest walked = request;
    walked.listings = listings;
    walked.namedBefore = named->get();
    auto seen = std::make_shared<NamingRecord>();
    walked.namesSeen = seen;
    const RunResult result = PlanWithSteps(stages, std::move(walked), *surveyed, observer);
    named->Keep(std::move(seen), !result.stopped);
    return result;
  };
  window.toQt = [this](std::string_view text) { return ToQt(text); };
  window.presetFolder = PresetFolder(QueryProgramLocation(codec_), codec_);
  AdvancedRenameDialog dialog(advancedSteps_, std::move(window), this);
  dialog.askQuestion = askQuestion;
  const int answer = execAdvanced(dialog);
  advancedSteps_ = dialog.Steps();
  if (answer != QDialog::Accepted || !dialog.shownRequest()) return;
  RunRequest request = *dialog.shownRequest();
  request.mode = RunMode::Pass;
  request.ask = AskFirst::WhenProblems;
  StartFlow(std::move(request), /*needsFormat=*/false);
}

}  // namespace flarnom
