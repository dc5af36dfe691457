/*
 * Turns a file's record, or the totals of a run, into one line of JSON for programs that read the
 * output. Names, paths and reasons go through JsonText, which converts them from the internal code
 * page to UTF-8.
 */
#include "cli/json_lines.h"

#include "cli/run_report.h"
#include "core/reason_english.h"
#include "history/json_writer.h"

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
  // Reached only by a value that is none of the outcomes above.
  return "";
}

// A name or path exactly, as UTF-8. Text without a UTF-8 form (none that a
// listing gives) is shown as ShowText does.
std::string JsonText(Codec& codec, std::string_view internal) {
  auto utf8 = codec.InternalToUtf8(internal);
  return utf8 ? std::move(*utf8) : ShowText(codec, internal);
}

}  // namespace

std::string JsonFileLine(Codec& codec, const FileRecord& record, bool folder) {
  std::string line;
  JsonLine json(line);
  json.Text("source", JsonText(codec, record.sourcePath))
      .Text("target", JsonText(codec, record.targetPath))
      .Text("state", StateName(record.outcome));
  if (record.reason) json.Text("reason", JsonText(codec, EnglishReason(*record.reason)));
  // Written only when true: a line without "folder" is about a file.
  if (folder) json.Bool("folder", true);
  json.End();
  return line;
}

std::string JsonSummaryLine(Codec& codec, const JsonSummary& summary) {
  // Put together by hand because the totals are an object inside "summary", a key the file lines
  // do not have. The "}}" at the end closes both objects, after the optional error.
  std::string line = "{\"summary\":{\"dry_run\":" + std::string(summary.dryRun ? "true" : "false") +
                     ",\"files_handled\":" + std::to_string(summary.filesHandled) +
                     ",\"failures\":" + std::to_string(summary.failures) +
                     ",\"clashes\":" + std::to_string(summary.clashes);
  if (summary.error) {
    line += ",\"error\":";
    AppendJsonString(line, JsonText(codec, EnglishReason(*summary.error)));
  }
  return line + "}}\n";
}

}  // namespace flarnom::cli
