#include "cli/json_lines.h"

#include <cstdio>

#include "cli/run_report.h"
#include "core/reason_english.h"

namespace flarnom::cli {
namespace {

const char* StateName(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::Renamed: return "renamed";
    case FileOutcome::CounterAdded: return "counter_added";
    case FileOutcome::ExistingRenamed: return "existing_renamed";
    case FileOutcome::Failed: return "failed";
    case FileOutcome::LeftOut: return "left_out";
  }
  return "";
}

// A name or path exactly: JSON escapes its control characters itself. Text
// without a UTF-8 form (none that a listing gives) is shown as ShowText does.
std::string JsonText(Codec& codec, std::string_view internal) {
  auto utf8 = codec.InternalToUtf8(internal);
  return JsonString(utf8 ? *utf8 : ShowText(codec, internal));
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string JsonFileLine(Codec& codec, const FileRecord& record) {
  std::string line = "{\"source\":" + JsonText(codec, record.sourcePath);
  line += ",\"target\":" + JsonText(codec, record.targetPath);
  line += ",\"state\":\"" + std::string(StateName(record.outcome)) + "\"";
  if (record.reason) line += ",\"reason\":" + JsonText(codec, EnglishReason(*record.reason));
  return line + "}\n";
}

std::string JsonSummaryLine(Codec& codec, const JsonSummary& summary) {
  std::string line = "{\"summary\":{\"dry_run\":" + std::string(summary.dryRun ? "true" : "false") +
                     ",\"files_handled\":" + std::to_string(summary.filesHandled) +
                     ",\"failures\":" + std::to_string(summary.failures) +
                     ",\"clashes\":" + std::to_string(summary.clashes);
  if (summary.error) line += ",\"error\":" + JsonText(codec, EnglishReason(*summary.error));
  return line + "}}\n";
}

}  // namespace flarnom::cli
