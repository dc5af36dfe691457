/*
 * Opens a run's journal for undo, checks all of it once in file order, then hands its records back
 * from the last to the first. Open must succeed before Previous is called, as it sets up the
 * backward reader, the codec and the line count. The text may lie in the journal, a scratch file
 * or memory, and ReadText hides which from the backward reader. Each record is decoded again when
 * it is handed out, so a change made since the check ends the reading with a reason.
 */
#include "history/undo_journal.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "history/journal_packing.h"
#include "platform/codec.h"
#include "platform/fs_error.h"
#include "platform/path_text.h"

namespace flarnom {
namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr const char* kChanged = "its records changed since they were checked";

// Bytes that cannot be converted are escaped, so a reason can always be worded.
std::string InternalOf(Codec& codec, std::string_view disk) {
  return codec.Utf8ToInternal(disk).value_or(EscapeBytes(disk));
}

}  // namespace

// Each step runs only while `error` is 0, so their order is a rule: the owner is checked before
// the lock is taken, and the size is read under the lock, so that no other holder of it is still
// appending.
std::optional<Reason> UndoJournal::Open(Codec& codec, const std::string& path,
                                        const std::string& scratchFolder) {
  path_ = path;
  const auto refuse = [&](ReasonKind kind, int error = 0, std::string other = {}) {
    return Reason{kind, error, path, std::move(other)};
  };
  const auto disk = codec.InternalToUtf8(path);
  int error = disk ? file_.OpenExisting(*disk) : kInvalidName;
  bool ours = false;
  if (!error) error = file_.OwnedByUs(ours);
  // Anyone may read a file's identity; only the user's own record of their run counts.
  if (!error && !ours) return refuse(ReasonKind::UndoJournalNotOurs);
  if (!error) error = file_.Lock();
  if (error == EWOULDBLOCK) return refuse(ReasonKind::UndoJournalInUse);
  if (!error) error = file_.Size(size_);
  if (!error && size_ > kMaxJournalBytes) error = EFBIG;
  if (error == EFBIG) return refuse(ReasonKind::UndoJournalTooLarge);
  std::optional<std::string> damage;
  if (!error) error = Unpack(scratchFolder, damage);
  if (!error && !packed_) error = Check();
  // The scan is ended only after all text was fed to it. Damage found by the unpacking is kept as
  // the reason, and a failed read outranks both below.
  if (!error && !damage) damage = scan_.End();
  if (!error && !damage && journal().lastLineCut) error = FindCut();
  if (error) return refuse(ReasonKind::UndoJournalUnreadable, error);
  if (damage) return refuse(ReasonKind::UndoJournalDamaged, 0, InternalOf(codec, *damage));
  if (journal().header.kind == JournalKind::Undo) return refuse(ReasonKind::UndoJournalOfUndo);
  if (journal().undone) {
    return refuse(ReasonKind::UndoAlreadyUndone, 0, InternalOf(codec, journal().undone->time));
  }
  // The reader keeps `this`, so the object must stay where it is after Open.
  backward_.emplace([this](uint64_t offset, std::span<char> room,
                           std::size_t& got) { return ReadText(offset, room, got); },
                    scan_.recordsBegin(), scan_.recordsEnd());
  nextLine_ = scan_.records() + 1;
  codec_ = &codec;
  return std::nullopt;
}

int UndoJournal::Unpack(const std::string& scratchFolder, std::optional<std::string>& damage) {
  uint64_t at = 0;
  int readError = 0;
  const JournalByteReader raw = [&](std::span<char> room, std::size_t& got) {
    readError = file_.ReadAt(at, room, got);
    at += got;
    return readError;
  };
  if (!scratchFolder.empty() && scratch_.CreateScratch(scratchFolder) == 0) {
    const UnpackResult result = UnpackJournalStream(
        raw,
        [this](std::string_view bytes) {
          scan_.Feed(bytes);
          return scratch_.Append(bytes);
        },
        kMaxJournalBytes);
    // Only a failure to read the journal ends the attempt here; memory would not help with that.
    if (readError) return readError;
    if (!result.error) {
      packed_ = result.packed;
      damage = result.damage;
      if (!packed_) scratch_.Close();
      return 0;
    }
    scratch_.Close();  // the scratch file could not take it all: memory must do
  }
  // The failed attempt has moved `at` and fed part of the text to the scan. Both start afresh, or
  // records would be counted twice.
  at = 0;
  scan_ = JournalScan();
  const UnpackResult result = UnpackJournalStream(
      raw,
      [this](std::string_view bytes) {
        scan_.Feed(bytes);
        unpacked_.append(bytes);
        return 0;
      },
      kMaxJournalBytes);
  if (result.error) return result.error;
  packed_ = result.packed;
  damage = result.damage;
  return 0;
}

// Offsets count in the unpacked text, not in the packed file. At the end less is given: with 100
// bytes in memory, offset 90 and room for 64, `got` is 10, and from 100 on it is 0.
int UndoJournal::ReadText(uint64_t offset, std::span<char> room, std::size_t& got) const {
  if (!packed_) return file_.ReadAt(offset, room, got);
  if (scratch_.open()) return scratch_.ReadAt(offset, room, got);
  got = offset >= unpacked_.size() ? 0
                                   : std::min<std::size_t>(room.size(), unpacked_.size() - offset);
  std::copy_n(unpacked_.data() + offset, got, room.data());
  return 0;
}

// A plain journal's lines, from the file itself.
int UndoJournal::Check() {
  std::vector<char> room(kBlock);
  for (uint64_t offset = 0;;) {
    std::size_t got = 0;
    if (const int error = file_.ReadAt(offset, room, got)) return error;
    if (got == 0) return 0;
    scan_.Feed(std::string_view(room.data(), got));
    offset += got;
  }
}

// Searches backwards, block by block, for the last newline; the cut line begins just after it.
// With a size of 150000 the first block starts at 84464, and a newline at 149990 gives 149991.
// UndoRun cuts the file there before it appends the undone record, which would otherwise join the
// broken line.
int UndoJournal::FindCut() {
  std::vector<char> room(kBlock);
  for (uint64_t end = size_; end > 0;) {
    const uint64_t from = end - std::min<uint64_t>(end, room.size());
    std::size_t got = 0;
    if (const int error = file_.ReadAt(from, std::span(room).first(end - from), got)) return error;
    // Less than asked for means the file no longer has the size Open saw.
    if (got != end - from) return EIO;
    const std::string_view block(room.data(), got);
    if (const std::size_t newline = block.rfind('\n'); newline != std::string_view::npos) {
      cutAt_ = from + newline + 1;
      return 0;
    }
    end = from;
  }
  cutAt_ = 0;
  return 0;
}

std::optional<Reason> UndoJournal::Previous(JournalRecord& record, bool& got) {
  std::string_view line;
  if (const int error = backward_->Previous(line, got)) {
    got = false;
    return Reason{ReasonKind::UndoJournalUnreadable, error, path_};
  }
  const auto damaged = [&](const std::string& what) {
    got = false;
    return Reason{ReasonKind::UndoJournalChanged, 0, path_,
                  InternalOf(*codec_, "line " + std::to_string(nextLine_) + ": " + what)};
  };
  // Another process of the user may rewrite it meanwhile (its lock binds only
  // this program): lines run together or split apart would leave records
  // unread while the run counts as undone.
  if (!got) return nextLine_ > 1 ? std::optional(damaged(kChanged)) : std::nullopt;
  // Checked whole before; read again only as its lock keeps it, so checked again.
  if (auto damage = DecodeRecordLine(line, record)) return damaged(*damage);
  // After the oldest record nothing may be left before it. With 3 records checked, a fourth line
  // shows up here, while a missing one ends the lines with `nextLine_` still at 2 and is caught
  // above.
  if (--nextLine_ == 1 && !backward_->AtBegin()) return damaged(kChanged);
  return std::nullopt;
}

}  // namespace flarnom
