/*
 * Cuts a journal's bytes into lines, has the checker judge each one, and keeps counts and byte
 * offsets instead of the records. Feed gathers a line across calls until its newline comes; End
 * must follow the last Feed, as only then can an unfinished line be told from one still arriving.
 */
#include "history/journal_scan.h"

namespace flarnom {

void JournalScan::Feed(std::string_view bytes) {
  for (std::size_t start = 0; start < bytes.size() && !damage_ && !checker_.headerOnly();) {
    const std::size_t newline = bytes.find('\n', start);
    // Without a newline the length is far too large, and substr cuts it to what is left.
    const std::string_view piece = bytes.substr(start, newline - start);
    inLine_ = true;
    if (line_.size() <= kMaxJournalLineBytes) {
      line_.append(piece.substr(0, kMaxJournalLineBytes + 1 - line_.size()));
    }
    if (newline == std::string_view::npos) {
      fed_ += piece.size();
      break;
    }
    start = newline + 1;
    fed_ += piece.size() + 1;
    Line();
  }
}

void JournalScan::Line() {
  JournalRecord* record = nullptr;
  damage_ = checker_.Line(line_, record);
  line_.clear();
  inLine_ = false;
  if (damage_) return;
  // The header's end starts an empty range, which stands if no record follows.
  if (checker_.lines() == 1) recordsBegin_ = recordsEnd_ = fed_;
  if (!record) return;
  ++records_;
  recordsEnd_ = fed_;
  if (record->type == RecordType::Copy || record->type == RecordType::Rename) ++files_;
  // A folder it was about to copy into, or a file it failed, is no operation.
  if (record->type != RecordType::CopiesInto && record->type != RecordType::Failed) {
    ++operations_;
    lastOperation_ = std::move(*record);
  }
}

std::optional<std::string> JournalScan::End() {
  if (!damage_ && inLine_ && !checker_.headerOnly()) damage_ = checker_.CutLine();
  if (!damage_) damage_ = checker_.Finish();
  return damage_;
}

PastRun JournalScan::Run(const std::string& path) const {
  Journal summary;
  summary.header = journal().header;
  summary.end = journal().end;
  summary.undone = journal().undone;
  PastRun run = RunOfJournal(path, summary);
  // Without an end record, the copies and renames seen stand in for its count.
  if (!summary.end) run.files = files_;
  return run;
}

}  // namespace flarnom
