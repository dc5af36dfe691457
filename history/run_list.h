#pragma once
// The runs the journal folder holds, as `flarnom-cli runs` lists them and as
// the window offers the last one for undo. Only a journal's first and last
// lines are read, however long it is (the whole journal only for a run that
// was cut short, whose files must be counted).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace flarnom {

struct PastRun {
  std::string journal;         // its path (internal code page)
  std::string started;         // UTC, as its header says
  std::string source, target;  // the file system's form
  bool inPlace = false;
  int32_t files = 0;      // files the run handled
  bool cutShort = false;  // it ended without its end record: killed or crashed
  bool undone = false;
  // Why it cannot be read or taken back; the other fields may be empty then.
  std::optional<std::string> damaged;
};

// The runs of `folder` (internal code page), newest first; journals of undos are left out.
std::vector<PastRun> ListRuns(const std::string& folder);

// The newest run of `folder` that can be undone: read whole, not undone yet.
std::optional<PastRun> LatestRunToUndo(const std::string& folder);

// "2025-01-31 20:34:56" in local time for a header's UTC time; the text as
// it is when it is not one.
std::string LocalTimeText(const std::string& utc);

}  // namespace flarnom
