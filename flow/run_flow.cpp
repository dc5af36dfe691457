#include "flow/run_flow.h"

#include "core/pass.h"
#include "core/problem_count.h"
#include "core/survey.h"

namespace flarnom {
namespace {

// Whether a walk's target is its source.
class InPlaceWatch : public RunObserver {
 public:
  void TopFoldersOpened(const TopFolders& top) override { inPlace = top.inPlace; }
  bool inPlace = false;
};

}  // namespace

RunStages RunStages::Real(const JournalPlace& journal) {
  RunStages stages;
  stages.survey = RunSurvey;
  stages.plan = PlanPass;
  if (journal.folder.empty()) {
    // Without journals there is no stopped run to go on from: the journaled pass says so.
    stages.pass = [journal](const RunRequest& request, OperationState& state,
                            RunObserver& observer) {
      return request.resume ? RunJournaledPass(journal, request, state, observer)
                            : RunPass(request, state, observer);
    };
  } else {
    stages.pass = [journal](const RunRequest& request, OperationState& state,
                            RunObserver& observer) {
      return RunJournaledPass(journal, request, state, observer);
    };
  }
  return stages;
}

RunFlow::RunFlow(RunRequest request, RunStages stages)
    : request_(std::move(request)),
      stageRequest_(request_),
      stages_(std::move(stages)),
      passState_(request_.state) {
  if (request_.surveyFirst || request_.mode == RunMode::Survey) {
    next_ = RunStage::Survey;
  } else {
    next_ = FirstWalk();
  }
}

RunResult RunFlow::RunNext(RunObserver& observer) {
  last_ = next_;
  switch (*next_) {
    case RunStage::Survey: {
      RunResult result =
          stages_.survey(request_.source, stageRequest_.list, observer, request_.workers);
      if (!result.stopped) TakeOutUnticked();
      return result;
    }
    case RunStage::Plan: {
      // The plan works on its own copy of the operation code, the pass on another.
      OperationState state = request_.state;
      ProblemCount count;
      InPlaceWatch watch;
      TwoObservers both(count, observer);
      TwoObservers all(watch, both);
      RunResult result = stages_.plan(stageRequest_, state, all);
      problems_ = count.problems();
      inPlace_ = watch.inPlace;
      return result;
    }
    case RunStage::Pass:
      passState_ = request_.state;
      return stages_.pass(stageRequest_, passState_, observer);
  }
  return {};
}

void RunFlow::TakeOutUnticked() {
  for (const std::string& text : request_.untick) {
    const long i = stageRequest_.list.Find(text);
    if (i >= 0) {
      stageRequest_.list.SetTicked(static_cast<std::size_t>(i), false);
    } else {
      unknownUnticks_.push_back(text);
    }
  }
}

// The walk after the list is known: the pass straight away when nobody is
// asked, else the plan first.
RunStage RunFlow::FirstWalk() const {
  const bool passAtOnce = request_.mode == RunMode::Pass && request_.ask == AskFirst::Never;
  return passAtOnce ? RunStage::Pass : RunStage::Plan;
}

bool RunFlow::Completed(const RunResult& result) const {
  if (result.error || result.stopped) return false;
  // The source folder itself could not be opened: nothing to go on with.
  return result.failures.empty() ||
         result.failures.front().operation != FileOperation::EnterFolder ||
         result.failures.front().path != request_.source;
}

void RunFlow::Finish(const RunResult& result, const RunQuestions& questions) {
  const RunStage done = *next_;
  next_.reset();
  if (!Completed(result)) return;
  switch (done) {
    case RunStage::Survey:
      if (request_.mode == RunMode::Survey) return;
      if (questions.readyToPlan && !questions.readyToPlan()) return;
      next_ = FirstWalk();
      return;
    case RunStage::Plan:
      next_ = AfterPlan(questions);
      if (next_ == RunStage::Pass && inPlace_ && questions.renameInPlace &&
          !questions.renameInPlace()) {
        next_.reset();
      }
      return;
    case RunStage::Pass: return;
  }
}

// No question on a clean plan, so a clean run goes as before.
std::optional<RunStage> RunFlow::AfterPlan(const RunQuestions& questions) const {
  if (request_.mode != RunMode::Pass) return std::nullopt;
  const auto reviewed = [&] {
    return questions.reviewPlan && questions.reviewPlan() ? std::optional(RunStage::Pass)
                                                          : std::nullopt;
  };
  if (request_.ask == AskFirst::ShowPlan) return reviewed();
  if (problems_ == 0 || !questions.aboutProblems) return RunStage::Pass;
  switch (questions.aboutProblems(problems_)) {
    case ProblemChoice::Preview: return reviewed();
    case ProblemChoice::GoOn: return RunStage::Pass;
    case ProblemChoice::Cancel: return std::nullopt;
  }
  return std::nullopt;
}

RunResult RunToEnd(RunFlow& flow, RunObserver& observer, const RunQuestions& questions) {
  RunResult result;
  while (flow.next()) {
    result = flow.RunNext(observer);
    flow.Finish(result, questions);
  }
  // A run that ended in its survey (stopped, or no source) handled no file:
  // the survey's count is of files found, not done.
  if (flow.last() == RunStage::Survey && flow.request().mode != RunMode::Survey) {
    result.filesHandled = 0;
  }
  return result;
}

}  // namespace flarnom
