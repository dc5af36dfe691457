#pragma once
// Finds the stopped run a pass is asked to go on from: the run of the newest
// journal, which must have been stopped on request, not undone, not in place,
// and made with the pass's folders and request; and, when it went on from a
// stopped run itself, that run's journal too, back to the first.

#include <string>
#include <variant>

#include "core/reason.h"
#include "core/resume_point.h"
#include "core/run_request.h"
#include "platform/codec.h"

namespace flarnom {

struct ResumeFrom {
  std::string journal;  // the newest journal's file name
  ResumePoint point;    // what its run, and those it went on from, did
};

// The run of the newest journal in `folder` as `request` goes on from it, or why it cannot.
std::variant<ResumeFrom, Reason> FindRunToResume(const std::string& folder,
                                                 const RunRequest& request, Codec& codec);

}  // namespace flarnom
