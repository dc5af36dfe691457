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

// The whole journal `text` into `out`; for an undo's journal, its header
// only. nullopt when it is sound, else what is wrong, with its line number.
std::optional<std::string> DecodeJournal(std::string_view text, Journal& out);

// One line, without its newline: the header, or a record of a run.
std::optional<std::string> DecodeHeaderLine(std::string_view line, JournalHeader& out);
std::optional<std::string> DecodeRecordLine(std::string_view line, JournalRecord& out);

}  // namespace flarnom
