#pragma once
// A dry run's plan as text, to compare two walks of one request: the files
// handled, each failure's path, then each file's source, target and reason;
// and the request of the listing tests.

#include <string>

#include "core/listing_cache.h"
#include "core/pass.h"
#include "recording_sink.h"
#include "test_support.h"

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

// A dry run of `source` into `target` on four workers that renames every
// file to "n" and keeps its listings in `listings` (which outlives it).
inline RunRequest PlanKeepingListings(const std::string& source, const std::string& target,
                                      ListingCache& listings) {
  RenameOptions options;
  options.CheckBox1 = true;
  options.RadioButton1 = true;
  options.Edit4 = Gb("n");
  ExtensionList all;
  all.TickUnlisted();
  RunRequest request = Request(Gb(source), Gb(target), options, all, 4);
  request.listings = std::shared_ptr<ListingCache>(&listings, [](ListingCache*) {});
  return request;
}

}  // namespace flarnom::test
