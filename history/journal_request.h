#pragma once
// A run's request as its journal's header keeps it ("request-..." keys), so
// that a run asked to go on from it can tell that it was asked the same: the
// rename options, the operation code the run started from, the entries of
// the extension list that leave files out, and its steps and numbering when it has any.

#include <string>
#include <utility>
#include <vector>

#include "core/run_request.h"
#include "history/json_reader.h"
#include "platform/codec.h"

namespace flarnom {

using RequestFields = std::vector<std::pair<std::string, JsonValue>>;

// The keys of `request`, in a fixed order; texts as UTF-8.
RequestFields RecordedRequest(const RunRequest& request, Codec& codec);

// Whether two requests as recorded are the same request, whatever the order of their keys.
bool SameRequest(RequestFields a, RequestFields b);

}  // namespace flarnom
