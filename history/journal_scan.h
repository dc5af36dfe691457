#pragma once
// Checks a journal's lines as they come, in pieces of any size, as
// DecodeJournal checks them whole, and counts what undo and the list of runs
// need of its records while keeping none of them: a journal of any length is
// checked in the memory of its longest line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "history/journal_decode.h"
#include "history/run_list.h"

namespace flarnom {

class JournalScan {
 public:
  // The journal's next bytes, as written (unpacked).
  void Feed(std::string_view bytes);
  // After its last bytes: nullopt, or what is wrong, with its line number.
  std::optional<std::string> End();

  // Its header, end and undone records, and whether its last line was cut; no records.
  const Journal& journal() const { return checker_.journal(); }
  // The run's records (all but end and undone), the bytes from `recordsBegin`
  // to `recordsEnd` of the text.
  std::size_t records() const { return records_; }
  uint64_t recordsBegin() const { return recordsBegin_; }
  uint64_t recordsEnd() const { return recordsEnd_; }
  // Of them the operations (no copies-into and no failed records), and the last one.
  int operations() const { return operations_; }
  const std::optional<JournalRecord>& lastOperation() const { return lastOperation_; }
  // The run, as the list of runs tells of it; `path` is the journal's.
  PastRun Run(const std::string& path) const;

 private:
  void Line();

  JournalChecker checker_;
  std::optional<std::string> damage_;
  std::string line_;  // the line in hand, as far as a line may be long and one byte more
  bool inLine_ = false;
  uint64_t fed_ = 0;
  std::size_t records_ = 0;
  int operations_ = 0;
  int files_ = 0;  // copies and renames
  std::optional<JournalRecord> lastOperation_;
  uint64_t recordsBegin_ = 0, recordsEnd_ = 0;
};

}  // namespace flarnom
