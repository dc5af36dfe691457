#pragma once
// Reads a journal back, refusing whatever is not exactly what this program
// writes (docs/journal-format.md): undo acts on nothing it has not checked.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "history/journal_records.h"

namespace flarnom {

inline constexpr std::size_t kMaxJournalBytes = std::size_t{1} << 30;
inline constexpr std::size_t kMaxJournalLineBytes = std::size_t{16} << 20;

// Checks a journal a line at a time, as DecodeJournal does whole, keeping
// all but its records: a journal of any length is checked in bounded memory.
class JournalChecker {
 public:
  // The next whole line, without its newline: nullopt, or what is wrong with
  // its line number. `record` points at the line's record when it is one of
  // the run's (not its end or undone record), until the next line.
  std::optional<std::string> Line(std::string_view line, JournalRecord*& record);
  // The last line has no newline: a write cut short, left out (the header cannot be).
  std::optional<std::string> CutLine();
  // After the last line: whether there was any.
  std::optional<std::string> Finish() const;
  // An undo's journal is checked by its header only: no more lines are needed.
  bool headerOnly() const { return headerOnly_; }
  // The header, end, undone and lastLineCut read so far; no records.
  Journal& journal() { return journal_; }
  const Journal& journal() const { return journal_; }
  std::size_t lines() const { return number_; }

 private:
  Journal journal_;
  JournalRecord record_;
  std::size_t number_ = 0;
  bool headerOnly_ = false;
};

// The whole journal `text` into `out`; for an undo's journal, its header
// only. nullopt when it is sound, else what is wrong, with its line number.
std::optional<std::string> DecodeJournal(std::string_view text, Journal& out);

// One line, without its newline: the header, or a record of a run.
std::optional<std::string> DecodeHeaderLine(std::string_view line, JournalHeader& out);
std::optional<std::string> DecodeRecordLine(std::string_view line, JournalRecord& out);

}  // namespace flarnom
