#pragma once
// What became of one file of a pass, or what will become of it in a dry run:
// one row of the full preview and one line of the command line's JSON output.

#include <cstdint>
#include <string_view>

#include "core/reason.h"

namespace flarnom {

enum class FileOutcome : uint8_t {
  Renamed,          // copied and renamed (or renamed in place) under its new name
  CounterAdded,     // its new name was taken: the counter went into it
  ExistingRenamed,  // a file of its name in the target was renamed in the copy's place
  Failed,           // a copy or the rename failed (see the reason)
  LeftOut,          // its extension is not ticked
};

struct FileRecord {
  std::string_view sourcePath = {};  // internal code page
  std::string_view targetPath = {};  // the new path; empty when left out or not copied
  const Reason* reason = nullptr;    // why it failed; nullptr otherwise
  FileOutcome outcome = FileOutcome::Renamed;
};

// A state the user should look at before a run: a taken name, a file of the
// target renamed, a failure. With IsFolderProblem (core/problem_count.h) the
// one rule of what a plan's problems are.
inline bool IsProblem(FileOutcome outcome) {
  return outcome == FileOutcome::CounterAdded || outcome == FileOutcome::ExistingRenamed ||
         outcome == FileOutcome::Failed;
}

}  // namespace flarnom
