#pragma once
// `--output json`: one JSON object a line, for scripts.

#include <optional>
#include <string>
#include <string_view>

#include "core/file_record.h"
#include "core/reason.h"
#include "platform/codec.h"

namespace flarnom::cli {

// {"source":…,"target":…,"state":…,"reason":…} for one file; names exactly,
// as UTF-8 (control characters in JSON's escapes, history/json_writer.h).
// `folder`: a folder renamed in place, marked `"folder":true`.
std::string JsonFileLine(Codec& codec, const FileRecord& record, bool folder = false);

struct JsonSummary {
  bool dryRun = false;
  int filesHandled = 0;
  int failures = 0;
  int clashes = 0;  // names taken (counter added) and target files renamed in a copy's place
  std::optional<Reason> error;  // why the run was refused or ended, when it was
};

// {"summary":{"dry_run":…,"files_handled":…,"failures":…,"clashes":…[,"error":…]}}
std::string JsonSummaryLine(Codec& codec, const JsonSummary& summary);

}  // namespace flarnom::cli
