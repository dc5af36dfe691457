#pragma once
// Where the run journals are kept and what they are called: one file per run
// or undo, named by its number in the order the journals were begun (a
// counter the folder keeps: one more than the highest number in it) and its
// start time in UTC, "0000000042-20250131-123456-123456.jsonl". The number,
// not the time, tells which run is the newest: a clock set back changes no
// order. Journals of earlier versions, named by the time alone
// ("20250131-123456-123456-00.jsonl"), count as older than every numbered one.
// A run whose journal could not be written leaves a marker of its number
// ("....failed", empty), so that undo does not take back an earlier run in
// its stead. Folder and file paths are in the internal code page, as every
// path the program is given.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/append_file.h"
#include "platform/codec.h"
#include "platform/program_location.h"

namespace flarnom {

inline constexpr std::size_t kJournalsKept = 50;
// Beside the count, a bound of the journals' total size: a journal goes once
// the journals newer than it take this much, so the newest always stays.
inline constexpr uint64_t kJournalBytesKept = uint64_t{256} << 20;

// $XDG_STATE_HOME/flarnom/runs when $XDG_STATE_HOME is an absolute path, else
// ~/.local/state/flarnom/runs; empty when no home folder is known either.
std::string JournalFolder(const ProgramLocation& where);

struct JournalTime {
  std::string stamp;  // "20250131-123456-123456", for the file name
  std::string iso;    // "2025-01-31T12:34:56.123456Z", for the header
};

JournalTime JournalTimeNow();

// Whether `name` is a journal's file name, numbered or of an earlier version.
bool IsJournalFileName(std::string_view name);

// A journal or a marker of the folder, in the order they were begun.
struct JournalEntry {
  std::string name;
  uint64_t number = 0;  // 0: a journal of an earlier version, without a number
  bool failed = false;  // a marker: that run's journal could not be written
};

// 0 when the journal folder belongs to the process's user and no one else may
// write into it (or is not there yet), kNotOurs when not, or the reason.
// Whoever may write into it could swap or plant journals.
int CheckJournalFolder(const std::string& folder);

// The journals and markers of `folder`, oldest first; none when it is missing.
std::vector<JournalEntry> ListJournalEntries(const std::string& folder);

// The journals' file names in `folder`, oldest first; none when it is missing.
std::vector<std::string> ListJournalFiles(const std::string& folder);

// Makes `folder` when missing and a new journal file in it, numbered after
// every journal and marker there and named by `time`, open and locked in
// `out`; `name` gets its file name. 0, kNotOurs for a folder that is not the
// user's own, or the reason.
int CreateJournalFile(const std::string& folder, const JournalTime& time, Codec& codec,
                      AppendFile& out, std::string& name);

// CreateJournalFile, then its first line `header`. No empty journal is left:
// with `markFailure` (a run's journal), a journal that could not be made or
// whose header could not be written leaves its marker, so that the run's
// number stays taken; else it is removed.
int StartJournalFile(const std::string& folder, const JournalTime& time, Codec& codec,
                     std::string_view header, bool markFailure, AppendFile& out, std::string& name);

// Removes the oldest journals and markers of `folder` beyond the newest
// `count`, and the journals older than those that take `bytes` together, but
// no journal that a run or undo still holds, nor one that a kept journal goes
// on from (along its chain); files of other names are never touched.
void PruneJournals(const std::string& folder, std::size_t count = kJournalsKept,
                   uint64_t bytes = kJournalBytesKept);

}  // namespace flarnom
