/*
 * Makes internal and on-disk text printable and writes a run's failures and notes to stderr. Both
 * kinds of text end in the same conversion to UTF-8, so a path looks alike whichever way it came
 * in. The report lines pass their paths and reasons through it too.
 */
#include "cli/run_report.h"

#include <algorithm>
#include <cstdio>

#include "core/reason_english.h"
#include "core/shown_text.h"

namespace flarnom::cli {
namespace {

const char* Describe(FileOperation operation) {
  switch (operation) {
    case FileOperation::EnterFolder: return "cannot open folder";
    case FileOperation::ListFolder: return "cannot list folder";
    case FileOperation::CreateFolder: return "cannot create folder";
    case FileOperation::Copy: return "copy failed";
    case FileOperation::Rename: return "rename failed";
    case FileOperation::SetAttributes: return "cannot set folder permissions";
    case FileOperation::Unconvertible: return "left alone";
    case FileOperation::SkippedTarget: return "skipped the target folder";
    case FileOperation::SkippedLoop: return "skipped a folder met again on its own path";
    case FileOperation::SkippedLink: return "skipped a folder link";
    case FileOperation::Journal: return "no undo";
    case FileOperation::FieldMissing: return "field missing";
  }
  // Reached by an operation that has no case above.
  return "failed";
}

}  // namespace

std::string ShowText(Codec& codec, std::string_view internal) {
  auto utf8 = codec.InternalToUtf8(ShownText(internal));
  // The fallback escapes the original bytes, not the form ShownText made of them.
  return utf8 ? *utf8 : EscapeBytes(internal);
}

std::string ShowDiskText(Codec& codec, std::string_view disk) {
  if (auto internal = codec.Utf8ToInternal(disk)) return ShowText(codec, *internal);
  // Name by name, as a listing reads them: a name that is not UTF-8 is shown
  // as GB18030 where it is valid there, else escaped.
  std::string shown;
  // The min turns "no more slashes" into the end of the text, which also ends the loop. For
  // "ab/cd" the slash is at 2, the next name starts at 3, and the end at 5 stops it. Slashes are
  // copied as they stand, a trailing one included.
  for (std::size_t start = 0;;) {
    const std::size_t slash = std::min(disk.find('/', start), disk.size());
    const std::string_view name = disk.substr(start, slash - start);
    if (auto internal = codec.Utf8ToInternal(name)) {
      shown += *internal;
    } else {
      // The conversion serves only as a test here: a name that passes is already in internal form
      // and is added unchanged.
      shown += codec.InternalToUtf8(name) ? std::string(name) : EscapeBytes(name);
    }
    if (slash == disk.size()) break;
    shown += '/';
    start = slash + 1;
  }
  return ShowText(codec, shown);
}

int ReportFailures(Codec& codec, std::string_view command, const RunResult& result) {
  for (const Failure& f : result.failures) {
    // A string_view need not end in a NUL, so its length is passed along with its data.
    std::fprintf(stderr, "flarnom-cli %.*s: %s%s: %s: %s\n", static_cast<int>(command.size()),
                 command.data(), IsFailure(f.operation) ? "" : "note: ", Describe(f.operation),
                 ShowText(codec, f.path).c_str(), ShowText(codec, EnglishReason(f.reason)).c_str());
  }
  if (result.error) {
    std::fprintf(stderr, "flarnom-cli %.*s: stopped by an error: %s\n",
                 static_cast<int>(command.size()), command.data(),
                 ShowText(codec, EnglishReason(*result.error)).c_str());
  }
  // The run's own error is printed but not counted, so a caller must also look at result.error:
  // the count can be 0 for a run that broke off.
  return CountFailures(result.failures);
}

}  // namespace flarnom::cli
