#pragma once
// Where the run journals are kept and what they are called: one file per run
// or undo, named by its start time in UTC ("20250131-123456-123456-00.jsonl",
// the last number telling apart journals begun in the same microsecond), so
// that names sort as the runs began. Folder and file paths are in the
// internal code page, as every path the program is given.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/append_file.h"
#include "platform/codec.h"
#include "platform/program_location.h"

namespace flarnom {

inline constexpr std::size_t kJournalsKept = 50;

// $XDG_STATE_HOME/flarnom/runs when $XDG_STATE_HOME is an absolute path, else
// ~/.local/state/flarnom/runs; empty when no home folder is known either.
std::string JournalFolder(const ProgramLocation& where);

struct JournalTime {
  std::string stamp;  // "20250131-123456-123456", for the file name
  std::string iso;    // "2025-01-31T12:34:56.123456Z", for the header
};

JournalTime JournalTimeNow();

// Whether `name` is a journal's file name.
bool IsJournalFileName(std::string_view name);

// Makes `folder` when missing and a new journal file in it, named by `time`,
// open and locked in `out`; `name` gets its file name. 0 or the reason.
int CreateJournalFile(const std::string& folder, const JournalTime& time, Codec& codec,
                      AppendFile& out, std::string& name);

// CreateJournalFile, then its first line `header`; a file whose header could
// not be written is removed again, so that no empty journal is left.
int StartJournalFile(const std::string& folder, const JournalTime& time, Codec& codec,
                     std::string_view header, AppendFile& out, std::string& name);

// The journals' file names in `folder`, oldest first; none when it is missing.
std::vector<std::string> ListJournalFiles(const std::string& folder);

// Removes the oldest journals of `folder` beyond the newest kJournalsKept,
// but none that a run or undo still holds; files of other names are never touched.
void PruneJournals(const std::string& folder);

}  // namespace flarnom
