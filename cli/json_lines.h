#pragma once
// `--output json`: one JSON object a line, for scripts.

#include <string>
#include <string_view>

#include "core/file_record.h"
#include "platform/codec.h"

namespace flarnom::cli {

// `utf8` as a JSON string literal, quotes included.
std::string JsonString(std::string_view utf8);

// {"source":…,"target":…,"state":…,"reason":…} for one file; names as UTF-8,
// bytes without a form there escaped as ShowText does.
std::string JsonFileLine(Codec& codec, const FileRecord& record);

// {"summary":{"dry_run":…,"files_handled":…,"failures":…}}
std::string JsonSummaryLine(bool dryRun, int filesHandled, int failures);

}  // namespace flarnom::cli
