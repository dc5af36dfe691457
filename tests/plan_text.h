#pragma once
// A dry run's plan as text, to compare two walks of one request: the files
// handled, each failure's path, then each file's source, target and reason.

#include <string>

#include "core/pass.h"
#include "recording_sink.h"

namespace flarnom::test {

inline std::string PlanText(const RunRequest& request) {
  OperationState state;
  RecordingSink sink;
  const RunResult result = PlanPass(request, state, sink);
  std::string text = "files " + std::to_string(result.filesHandled) + "\n";
  for (const Failure& f : result.failures) text += "failure " + f.path + "\n";
  for (const KeptRecord& r : sink.records) {
    text += r.sourcePath + " -> " + r.targetPath + " | " + r.reason + "\n";
  }
  return text;
}

}  // namespace flarnom::test
