#pragma once
// The copy-and-rename pass: rebuilds the source tree under the target, copies
// every selected file there and gives the copy its new name; and the dry run,
// the same walk and plan with nothing made, changed or locked.

#include <string>
#include <vector>

#include "core/operation_codes.h"
#include "core/resume_point.h"
#include "core/run_observer.h"
#include "core/run_request.h"
#include "core/run_result.h"

namespace flarnom {

// The pass run's own steps for `request` (its folders, options, list and
// workers): file count and name counter 1, progress begun, the walk (nothing
// when the source is empty), progress back to 0. `state` is the run's
// operation code, which the pass changes as TransformName does. The copies
// are made on the workers, while names and events come from the caller's
// thread in pass order, the same for every count of workers.
RunResult RunPass(const RunRequest& request, OperationState& state, RunObserver& observer);
// The same, where the copies may remove the temporary files that earlier
// runs left, of the tags `earlierTags` (their journals keep them).
RunResult RunPassAfter(const RunRequest& request, OperationState& state, RunObserver& observer,
                       const std::vector<std::string>& earlierTags);

// The pass going on from the stopped run `resumes` of the same request: every
// file planned as that run planned it, and only those it did not reach done.
// A tree that changed since, so that the plan disagrees with what that run
// did, ends the run with an error before a file is done.
RunResult ResumePass(const RunRequest& request, OperationState& state, RunObserver& observer,
                     const ResumePoint& resumes, const std::vector<std::string>& earlierTags = {});

// The dry run: the pass's own walk and plan, sent to `observer` and in the
// result as RunPass would do it, with each operation's refusal foreseen.
RunResult PlanPass(const RunRequest& request, OperationState& state, RunObserver& observer);

}  // namespace flarnom
