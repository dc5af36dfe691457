#pragma once
// What a survey or a pass hands back: its report of file operations that failed
// and of folders it skipped on purpose, an error that ended the run early, and
// whether it was stopped.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/reason.h"

namespace flarnom {

enum class FileOperation {
  EnterFolder,    // a folder that could not be opened
  ListFolder,     // a folder whose listing failed part-way
  CreateFolder,   // a target folder that could not be made
  Copy,           // a copy that failed (nothing is left behind)
  Rename,         // a rename that failed (invalid or taken name, or a system error)
  SetAttributes,  // a target folder's permission bits
  Unconvertible,  // a name that is not valid UTF-8: the file is left alone
  SkippedTarget,  // the target tree met inside the source: not walked
  SkippedLoop,    // a folder met again on its own path (a bind mount): not walked again
  SkippedLink,    // a symbolic link to a folder: never entered
  Journal,        // the run's journal could not be made or written whole: undo is limited
  FieldMissing,   // a template's field the file lacks: an empty text took its place
};

struct Failure {
  FileOperation operation;
  std::string path;  // internal code page; an unconvertible name is shown escaped
  Reason reason;     // the system's reason, or what went wrong
};

struct RunResult {
  int32_t filesHandled = 0;       // files counted (survey) or handled (pass)
  std::vector<Failure> failures;  // the report, in the order it happened
  std::optional<Reason> error;    // an error that ended the run
  bool stopped = false;           // stopped on request before the end
  std::string journal = {};       // a pass: its journal's file name; empty when it kept none
};

// The one rule for what in a report is a failure: a file operation that failed,
// or a file left alone. The rest are notes: a folder skipped on purpose (the
// target folder met inside the source, a folder link back up the path) left
// nothing out that the run should have handled, and a journal that could not
// be kept changed nothing in the files. The window and the command
// line both count by it.
bool IsFailure(FileOperation operation);

// How many entries of `report` are failures; notes do not count.
int CountFailures(const std::vector<Failure>& report);

}  // namespace flarnom
