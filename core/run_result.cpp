/*
 * Divides report entries into failures and notes, and counts the failures.
 */
#include "core/run_result.h"

#include <algorithm>

namespace flarnom {

bool IsFailure(FileOperation operation) {
  // Notes are the listed exceptions, so a value added to the enum counts as a failure until it is
  // named here.
  return operation != FileOperation::SkippedTarget && operation != FileOperation::SkippedLoop &&
         operation != FileOperation::SkippedLink && operation != FileOperation::Journal &&
         operation != FileOperation::FieldMissing;
}

int CountFailures(const std::vector<Failure>& report) {
  return static_cast<int>(std::count_if(report.begin(), report.end(),
                                        [](const Failure& f) { return IsFailure(f.operation); }));
}

}  // namespace flarnom
