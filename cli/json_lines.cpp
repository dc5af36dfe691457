#include "cli/json_lines.h"

#include <cstdio>

#include "cli/run_report.h"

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
  std::string line = "{\"source\":" + JsonString(ShowText(codec, record.sourcePath));
  line += ",\"target\":" + JsonString(ShowText(codec, record.targetPath));
  line += ",\"state\":\"" + std::string(StateName(record.outcome)) + "\"";
  if (!record.reason.empty()) line += ",\"reason\":" + JsonString(ShowText(codec, record.reason));
  return line + "}\n";
}

std::string JsonSummaryLine(bool dryRun, int filesHandled, int failures) {
  return "{\"summary\":{\"dry_run\":" + std::string(dryRun ? "true" : "false") +
         ",\"files_handled\":" + std::to_string(filesHandled) +
         ",\"failures\":" + std::to_string(failures) + "}}\n";
}

}  // namespace flarnom::cli
