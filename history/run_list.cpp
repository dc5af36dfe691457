/*
 * Turns the journals of a folder into summaries of past runs, and from these picks the run an undo
 * takes back; it also gathers the temporary tags of runs that are over. Listing and undo share one
 * path: each entry, from the last to the first, goes through SummarizeEntry, and a journal's
 * header and last lines are tried before the slower scan of all its text. A journal that cannot be
 * read still gives a run, with the reason in `damaged`, so a caller must test that field before it
 * relies on the others.
 */
#include "history/run_list.h"

#include <fcntl.h>

#include <cstdio>
#include <ctime>

#include "history/journal_decode.h"
#include "history/journal_folder.h"
#include "history/journal_packing.h"
#include "history/journal_scan.h"
#include "platform/append_file.h"
#include "platform/codec.h"
#include "platform/file_io.h"
#include "platform/file_reader.h"
#include "platform/fs_error.h"
#include "platform/path_text.h"

namespace flarnom {
namespace {

// Enough for the last two lines when they are the end and undone records.
constexpr std::size_t kEndBytes = 4096;
constexpr std::size_t kPiece = 64 * 1024;

// The complete lines of a tail read from the middle of a file: its first
// line may be a part of one, and a cut last line is left out.
std::vector<std::string_view> CompleteLines(std::string_view tail, bool fromMiddle) {
  // From the middle of a file, everything up to the first newline is dropped: of "ab\ncd\nef" only
  // "cd" is returned, and "ef" has no newline yet. The views point into the text of `tail`, which
  // must outlive them.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  if (fromMiddle) {
    start = tail.find('\n');
    if (start == std::string_view::npos) return lines;
    ++start;
  }
  for (std::size_t newline; (newline = tail.find('\n', start)) != std::string_view::npos;) {
    lines.push_back(tail.substr(start, newline - start));
    start = newline + 1;
  }
  return lines;
}

// The end and undone records among the last lines. False when the lines
// after the header are not both of them or one of them.
bool FillFromLastLines(const std::vector<std::string_view>& lines, PastRun& run) {
  // Only the last two lines are looked at. The end record may be either of them, but an undone
  // record counts only as the very last line. Without an end record `run` is left untouched and
  // Summarize goes on to read the journal whole.
  std::optional<JournalRecord> end, undone;
  for (std::size_t i = lines.size() >= 2 ? lines.size() - 2 : 0; i < lines.size(); ++i) {
    JournalRecord record;
    if (DecodeRecordLine(lines[i], record)) continue;
    if (record.type == RecordType::End) end = record;
    if (record.type == RecordType::Undone && i + 1 == lines.size()) undone = record;
  }
  if (!end) return false;
  run.files = end->files;
  run.undone = undone.has_value();
  return true;
}

// One journal's summary; nullopt for the journal of an undo.
std::optional<PastRun> Summarize(Codec& codec, const std::string& folder, const std::string& name) {
  PastRun run;
  run.journal = JoinPath(folder, name);
  const auto disk = codec.InternalToUtf8(run.journal);
  const FileEnds ends = disk ? ReadFileEnds(*disk, kEndBytes) : FileEnds{};
  if (ends.status != ReadStatus::Read) {
    run.damaged = "cannot be read: " + FsReason(ends.error);
    return run;
  }
  const std::size_t newline = ends.head.find('\n');
  JournalHeader header;
  auto error = newline == std::string::npos
                   ? std::optional<std::string>("the header is incomplete")
                   : DecodeHeaderLine(std::string_view(ends.head).substr(0, newline), header);
  if (error) {
    run.damaged = "line 1: " + *error;
    return run;
  }
  // An undo's journal gives no run, so neither the list nor the search for a run to undo meets it.
  if (header.kind == JournalKind::Undo) return std::nullopt;
  run.started = header.started;
  run.source = header.source;
  run.target = header.target;
  run.inPlace = header.inPlace;
  // An empty tail is taken to mean that the head holds the whole file. Such a short journal skips
  // the shortcut and is scanned whole, as is one whose last lines hold no end record.
  const bool whole = ends.tail.empty();
  if (!whole && FillFromLastLines(CompleteLines(ends.tail, true), run)) return run;
  // Short, or cut short: read whole, which also finds any damage, a piece at a time.
  std::optional<FileReader> reader;
  int readError = FileReader::OpenRegular(AT_FDCWD, *disk, reader);
  if (!readError && !reader) readError = ENOENT;
  std::size_t read = 0;
  bool tooLarge = false;
  // Serves both the unpacking and the plain reading below. A failure sticks: later calls give no
  // bytes and the same error. Past the size limit they give no bytes and no error, which looks
  // like the end of the file, so `tooLarge` must be tested before the scan's finding is used.
  const JournalByteReader raw = [&](std::span<char> room, std::size_t& got) {
    got = 0;
    if (readError || tooLarge) return readError;
    readError = reader->Read(room, got);
    read += got;
    if (read > kMaxJournalBytes) tooLarge = true;
    return readError;
  };
  JournalScan scan;
  const JournalByteWriter lines = [&](std::string_view bytes) {
    scan.Feed(bytes);
    return 0;
  };
  std::optional<std::string> damage;
  if (!readError) {
    const UnpackResult unpacked = UnpackJournalStream(raw, lines, kMaxJournalBytes);
    damage = unpacked.damage;
    if (!unpacked.packed && !readError) {
      // Plain text: its lines are the bytes themselves.
      readError = reader->Rewind();
      // Counted from zero again, or the bytes read to learn whether the journal is packed would
      // count twice against the limit.
      read = 0;
      std::vector<char> room(kPiece);
      for (std::size_t got = 1; got > 0 && !readError && !tooLarge;) {
        raw(room, got);
        lines(std::string_view(room.data(), got));
      }
    }
  }
  // A failed or stopped read comes first, since the scan then saw only part of the text. The scan
  // is ended only when unpacking found no damage; what it finds is kept in `damage` for the last
  // branch. A damaged run keeps the start time and folders already taken from its header.
  if (readError || tooLarge) {
    run.damaged = "cannot be read whole: " + (tooLarge ? "it is too large" : FsReason(readError));
  } else if (!damage && !(damage = scan.End())) {
    run = scan.Run(run.journal);
  } else {
    run.damaged = *damage;
  }
  return run;
}

// A journal's summary, or a marker's.
std::optional<PastRun> SummarizeEntry(Codec& codec, const std::string& folder,
                                      const JournalEntry& entry) {
  if (!entry.failed) return Summarize(codec, folder, entry.name);
  PastRun run;
  run.journal = JoinPath(folder, entry.name);
  run.journalFailed = true;
  return run;
}

}  // namespace

// The end record's count wins over the one made here, which stands only for a run cut short. Three
// copies, a rename and two folders made, with no end record, give 4 files and `cutShort` set.
PastRun RunOfJournal(const std::string& path, const Journal& journal) {
  PastRun run;
  run.journal = path;
  run.started = journal.header.started;
  run.source = journal.header.source;
  run.target = journal.header.target;
  run.inPlace = journal.header.inPlace;
  for (const JournalRecord& record : journal.records) {
    if (record.type == RecordType::Copy || record.type == RecordType::Rename) ++run.files;
  }
  if (journal.end) run.files = journal.end->files;
  run.cutShort = !journal.end;
  run.undone = journal.undone.has_value();
  return run;
}

std::vector<PastRun> ListRuns(const std::string& folder) {
  Codec codec;
  std::vector<PastRun> runs;
  const std::vector<JournalEntry> entries = ListJournalEntries(folder);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (auto run = SummarizeEntry(codec, folder, *it)) runs.push_back(std::move(*run));
  }
  return runs;
}

std::vector<std::string> TemporaryTagsOfEndedRuns(const std::string& folder) {
  std::vector<std::string> tags;
  if (CheckJournalFolder(folder) != 0) return tags;
  Codec codec;
  for (const std::string& name : ListJournalFiles(folder)) {
    const auto disk = codec.InternalToUtf8(JoinPath(folder, name));
    AppendFile journal;
    // A journal whose lock cannot be taken may belong to a run still writing files under its tag,
    // so the tag is left out. A path that cannot be converted or a file that cannot be opened is
    // passed over in the same way.
    if (!disk || journal.OpenExisting(*disk) != 0 || journal.Lock() != 0) continue;
    // A header longer than this (paths of tens of kilobytes) is passed over.
    constexpr std::size_t kHeaderBytes = 16 * 1024;
    const FileEnds ends = ReadFileEnds(*disk, kHeaderBytes);
    const std::size_t newline = ends.head.find('\n');
    JournalHeader header;
    if (ends.status == ReadStatus::Read && newline != std::string::npos &&
        !DecodeHeaderLine(std::string_view(ends.head).substr(0, newline), header) &&
        !header.temporaryTag.empty()) {
      tags.push_back(header.temporaryTag);
    }
  }
  return tags;
}

RunToUndo FindRunToUndo(const std::string& folder) {
  RunToUndo found;
  if (const int error = CheckJournalFolder(folder)) {
    found.refused = "the journal folder " + folder + " cannot be used: " + FsReason(error);
    return found;
  }
  Codec codec;
  const std::vector<JournalEntry> entries = ListJournalEntries(folder);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    auto run = SummarizeEntry(codec, folder, *it);
    // The first run that is not undone decides, and the loop returns with it. If the newest is
    // undone, the next damaged and the third whole, the answer is a refusal for the second; the
    // third is never looked at. A damaged run has `undone` false, so it cannot slip through here.
    if (!run || run->undone) continue;
    const std::string file = JoinPath(folder, it->name);
    if (run->journalFailed) {
      found.refused = "the newest run not undone has no journal: it could not be written (" + file +
                      " marks it), so that run cannot be taken back";
    } else if (run->damaged) {
      found.refused = "the journal of the newest run not undone, " + file + ", is damaged (" +
                      *run->damaged + ")";
    } else {
      found.run = std::move(run);
    }
    if (found.refused) {
      *found.refused +=
          "; an earlier run is not taken back in its stead: name its journal, "
          "or remove " +
          file + " first";
    }
    return found;
  }
  // Reached when the folder holds no run or all are undone: neither field is set, which tells
  // "nothing to undo" from a refusal.
  return found;
}

// The reason is dropped, so a refusal and an empty folder look the same to the caller.
std::optional<PastRun> LatestRunToUndo(const std::string& folder) {
  return FindRunToUndo(folder).run;
}

std::string LocalTimeText(const std::string& utc) {
  std::tm t{};
  if (std::sscanf(utc.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &t.tm_year, &t.tm_mon, &t.tm_mday,
                  &t.tm_hour, &t.tm_min, &t.tm_sec) != 6) {
    return utc;
  }
  // std::tm counts years from 1900 and months from 0, so January 2025 becomes 125 and 0. timegm
  // then reads the fields as UTC; mktime would take them as local time and shift the result.
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  const std::time_t seconds = timegm(&t);
  std::tm local{};
  // timegm's error value is also the second before 1970 began, so that one time is returned
  // unconverted.
  if (seconds == static_cast<std::time_t>(-1) || !localtime_r(&seconds, &local)) return utc;
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace flarnom
