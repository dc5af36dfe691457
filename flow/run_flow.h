#pragma once
// The run's flow for both front ends: survey → plan → ask → pass (with its
// journal), each stage run on a request the front end built once. The flow
// decides which stage comes next and why a run ends; the front end runs each
// stage where it likes (the window on its worker thread, the command line in
// place) and answers the flow's questions.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/run_observer.h"
#include "core/run_request.h"
#include "core/run_result.h"
#include "history/run_journal.h"

namespace flarnom {

// The stages, replaceable so that the window's tests run without real walks.
struct RunStages {
  std::function<RunResult(std::string_view source, ExtensionList& list, RunObserver& observer,
                          int workers)>
      survey;
  using Walk = std::function<RunResult(const RunRequest&, OperationState&, RunObserver&)>;
  Walk plan;
  Walk pass;
  // The real ones; the pass keeps its journal in `journal` unless its folder is empty.
  static RunStages Real(const JournalPlace& journal);
};

enum class ProblemChoice { Preview, GoOn, Cancel };

// What the flow asks the user, on the thread that calls Finish.
struct RunQuestions {
  // Once a survey has filled the list, before the plan: false ends the run.
  std::function<bool()> readyToPlan;
  // The plan foresees `problems` problems (ask WhenProblems).
  std::function<ProblemChoice(int problems)> aboutProblems;
  // The whole plan is shown: true starts the pass (ask ShowPlan, or Preview above).
  std::function<bool()> reviewPlan;
  // The plan renames the files where they are (the target is the source):
  // asked last, once, before such a pass; false ends the run.
  std::function<bool()> renameInPlace;
};

class RunFlow {
 public:
  RunFlow(RunRequest request, RunStages stages);

  // The stage to run next; none once the flow is over.
  std::optional<RunStage> next() const { return next_; }
  // The stage that ran last; none before the first.
  std::optional<RunStage> last() const { return last_; }
  // Runs the next stage, sending its events to `observer`; any thread, one at a time.
  RunResult RunNext(RunObserver& observer);
  // Takes the stage's result on the front end's thread, asks what is to be
  // asked, and chooses the next stage.
  void Finish(const RunResult& result, const RunQuestions& questions);

  const RunRequest& request() const { return request_; }
  // The extension list the plan and pass use: the request's, or the survey's
  // with the unticked entries taken out.
  const ExtensionList& list() const { return stageRequest_.list; }
  // Untick texts the survey's list does not hold.
  const std::vector<std::string>& unknownUnticks() const { return unknownUnticks_; }
  // The operation code after the pass (the request's until one ran).
  const OperationState& state() const { return passState_; }
  // The plan's problems, by the one rule of IsProblem (-1 before a plan).
  int problems() const { return problems_; }
  // The plan found the target to be the source folder itself.
  bool inPlace() const { return inPlace_; }
  // A stage whose result let the flow go on: not stopped, no error, the
  // source folder opened.
  bool Completed(const RunResult& result) const;

 private:
  std::optional<RunStage> AfterPlan(const RunQuestions& questions) const;
  void TakeOutUnticked();
  RunStage FirstWalk() const;

  const RunRequest request_;
  RunRequest stageRequest_;  // the request with the list the stages use
  RunStages stages_;
  std::optional<RunStage> next_;
  std::optional<RunStage> last_;
  std::vector<std::string> unknownUnticks_;
  OperationState passState_;
  int problems_ = -1;
  bool inPlace_ = false;
};

// The command line's way: every stage in place, one after the other. The
// result is the last stage's; a pass or dry run that ended in its survey
// counts no file handled.
RunResult RunToEnd(RunFlow& flow, RunObserver& observer, const RunQuestions& questions = {});

}  // namespace flarnom
