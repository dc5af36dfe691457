#pragma once
// The runs the journal folder holds, as `flarnom-cli runs` lists them and as
// the window offers the last one for undo. Only a journal's first and last
// lines are read, however long it is (the whole journal only for a run that
// was cut short, whose files must be counted).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/journal_records.h"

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
  // Its journal could not be written: only its marker is left (`journal` names it).
  bool journalFailed = false;
};

// The run a journal read whole tells of; `path` is the journal's.
PastRun RunOfJournal(const std::string& path, const Journal& journal);

// The runs of `folder` (internal code page), newest first; journals of undos are left out.
std::vector<PastRun> ListRuns(const std::string& folder);

// What a bare undo takes back: the newest run not undone yet, or why none.
struct RunToUndo {
  std::optional<PastRun> run;
  // Why the newest run not undone cannot be taken back, when so (a damaged
  // journal, a journal that could not be written, a folder that is not the
  // user's own): no earlier run is offered in its stead. English, internal code page.
  std::optional<std::string> refused;
};

RunToUndo FindRunToUndo(const std::string& folder);

// FindRunToUndo's run; none when it refused.
std::optional<PastRun> LatestRunToUndo(const std::string& folder);

// The tags of the temporary names of the runs of `folder` that are over (no
// run holds its journal's lock), from their journals' headers: files of those
// names are surely theirs, left when they were killed. None when the folder
// is not the user's own, as anyone who may write into it could plant a journal.
std::vector<std::string> TemporaryTagsOfEndedRuns(const std::string& folder);

// "2025-01-31 20:34:56" in local time for a header's UTC time; the text as
// it is when it is not one.
std::string LocalTimeText(const std::string& utc);

}  // namespace flarnom
