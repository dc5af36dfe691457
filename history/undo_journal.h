#pragma once
// The run's journal as undo reads it: opened, its owner checked, locked, and
// checked whole a line at a time; then its records are read back newest
// first. No more than a block and the line in hand are held at once, however
// many records it has: a packed journal is unpacked into a scratch file of
// the journal folder first (into memory only where none can be made).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/reason.h"
#include "history/backward_lines.h"
#include "history/journal_records.h"
#include "history/journal_scan.h"
#include "history/run_list.h"
#include "platform/append_file.h"

namespace flarnom {

class Codec;

class UndoJournal {
 public:
  // Reads the journal `path` (internal code page), unpacking it in
  // `scratchFolder` (the file system's form) when packed. nullopt, or why it
  // cannot be taken back.
  std::optional<Reason> Open(Codec& codec, const std::string& path,
                             const std::string& scratchFolder);

  // Its header, end and undone records, and whether its last line was cut; no records.
  const Journal& journal() const { return scan_.journal(); }
  // What the check found of its records.
  const JournalScan& scan() const { return scan_; }

  // The record before the one given last, newest first: nullopt with `got`
  // false when none is left, or what went wrong reading it again.
  std::optional<Reason> Previous(JournalRecord& record, bool& got);

  // The journal, to be marked undone, and where a cut last line of it begins.
  AppendFile& file() { return file_; }
  uint64_t cutAt() const { return cutAt_; }

 private:
  int Unpack(const std::string& scratchFolder, std::optional<std::string>& damage);
  int Check();
  int FindCut();
  int ReadText(uint64_t offset, std::span<char> room, std::size_t& got) const;

  std::string path_;  // internal code page
  AppendFile file_;
  uint64_t size_ = 0;
  // The lines as written: the journal itself, a scratch file, or `unpacked_`.
  AppendFile scratch_;
  std::string unpacked_;
  bool packed_ = false;
  JournalScan scan_;
  uint64_t cutAt_ = 0;
  std::optional<BackwardLines> backward_;
  std::size_t nextLine_ = 0;  // the line number of the record Previous reads next
  Codec* codec_ = nullptr;
};

}  // namespace flarnom
