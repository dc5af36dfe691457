#pragma once
// What the survey and run commands print about a run's failures.

#include <string>
#include <string_view>

#include "core/run_result.h"
#include "platform/codec.h"

namespace flarnom::cli {

// Internal text as UTF-8 for output; bytes without a form there are shown escaped.
std::string ShowText(Codec& codec, std::string_view internal);

// Text in the file system's form (UTF-8; a name that is not is read as GB18030
// where valid there) for output, shown as ShowText shows it.
std::string ShowDiskText(Codec& codec, std::string_view disk);

// Prints each entry of the run's report and the run's error, if any, on
// stderr, one a line, notes marked as such. Gives the number of failures, by
// the rule of IsFailure.
int ReportFailures(Codec& codec, std::string_view command, const RunResult& result);

}  // namespace flarnom::cli
