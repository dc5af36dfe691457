#pragma once
// A run's list of rename steps: each step changes the name the one before it
// made. A list without steps is the run's one operation as the options choose
// it; the numbering says in which order the files of a folder get their
// numbers and what the templates' {n} counts. Plain values: the window's
// dialog, the command line and presets fill them, StepProgram compiles them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rename_options.h"

namespace flarnom {

enum class StepKind : uint8_t {
  Operation,      // the window's operation as `options` (or the run's options) choose it
  Format,         // one entry of the format list
  Regex,          // find and replace with a regular expression
  Insert,         // insert a text at a position, or after or before a text
  Remove,         // remove a number of characters at a position
  RemoveBetween,  // remove a text from `find` up to the next `text`, both included
  Template,       // a name built from fields
};

// What part of the name a step changes: the name cut at its last dot.
enum class StepScope : uint8_t {
  Name,       // before the last dot (the whole name without one)
  Extension,  // after the last dot, without it
  Whole,      // the whole name
};

// Where an insert or a remove starts.
enum class PositionKind : uint8_t {
  FromStart,  // `position` characters after the start
  FromEnd,    // `position` characters before the end
  After,      // after the first `anchor`
  Before,     // before the first `anchor`
};

struct RenameStep {
  StepKind kind = StepKind::Operation;
  StepScope scope = StepScope::Name;
  // Operation: its own options; nullopt takes the run's.
  std::optional<RenameOptions> options;
  int format = 0;           // Format: the format list's index
  std::string find;         // Regex: the pattern; RemoveBetween: the left end
  std::string text;         // Regex: the replacement ($1 for a group); Insert: the text;
                            // RemoveBetween: the right end; Template: the template
  bool ignoreCase = false;  // Regex
  PositionKind at = PositionKind::FromStart;  // Insert, Remove
  int32_t position = 0;                       // Insert, Remove
  std::string anchor;                         // Insert: for After and Before
  int32_t count = 0;                          // Remove: characters
  friend bool operator==(const RenameStep&, const RenameStep&) = default;
};

// The order in which files get their numbers (the counter and {n}).
enum class OrderKey : uint8_t {
  Listing,   // as the folder lists them (the NTFS order)
  Natural,   // by name, digit runs as numbers: img9 before img10
  Modified,  // by last-write time
  Taken,     // by the date a photo was taken (EXIF), files without one last
  Size,      // by size
};

struct Numbering {
  OrderKey order = OrderKey::Listing;
  bool descending = false;
  int64_t start = 1;       // {n} of the first file
  int64_t step = 1;        // {n} from one file to the next
  bool perFolder = false;  // {n} starts again in each folder
  friend bool operator==(const Numbering&, const Numbering&) = default;
};

struct StepList {
  std::vector<RenameStep> steps;
  Numbering numbering;
  // True when a run with this list is the run of its options alone.
  bool IsPlain() const { return steps.empty() && numbering.order == OrderKey::Listing; }
  friend bool operator==(const StepList&, const StepList&) = default;
};

}  // namespace flarnom
