#include "history/journal_folder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <set>

#include "history/journal_decode.h"
#include "platform/append_file.h"
#include "platform/file_system.h"
#include "platform/fs_error.h"
#include "platform/path_text.h"
#include "platform/private_folder.h"

namespace flarnom {
namespace {

constexpr std::string_view kJournalExtension = ".jsonl";
constexpr std::string_view kMarkerExtension = ".failed";
// The ten N's match "%010llu-" in CreateJournalFile and the rest matches the stamp of
// JournalTimeNow. A format changed without its shape would make EntryOf pass over new journals.
constexpr std::string_view kNumberedShape = "NNNNNNNNNN-dddddddd-dddddd-dddddd";
constexpr std::string_view kEarlierShape = "dddddddd-dddddd-dddddd-dd";

// Whether `stem` has `shape`: digits where it has a letter, the same elsewhere.
bool HasShape(std::string_view stem, std::string_view shape) {
  if (stem.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = stem[i] >= '0' && stem[i] <= '9';
    if (shape[i] == '-' ? stem[i] != '-' : !digit) return false;
  }
  return true;
}

// The entry `name` is, when it is a journal or a marker.
std::optional<JournalEntry> EntryOf(std::string_view name) {
  JournalEntry entry;
  entry.name = name;
  entry.failed = name.ends_with(kMarkerExtension);
  if (!entry.failed && !name.ends_with(kJournalExtension)) return std::nullopt;
  const std::string_view stem =
      name.substr(0, name.size() - (entry.failed ? kMarkerExtension : kJournalExtension).size());
  if (HasShape(stem, kNumberedShape)) {
    // "0000000042" becomes 42; ten digits always fit in 64 bits.
    for (std::size_t i = 0; i < 10; ++i) entry.number = entry.number * 10 + (stem[i] - '0');
    return entry;
  }
  // A marker exists to hold a number, so one without a number is not accepted. An earlier journal
  // keeps number 0 and so sorts before those numbered from 1.
  if (!entry.failed && HasShape(stem, kEarlierShape)) return entry;
  return std::nullopt;
}

bool Older(const JournalEntry& a, const JournalEntry& b) {
  // Names decide between equal numbers. Among journals without a number that is time order,
  // because their stamps are zero-padded to a fixed width.
  return a.number != b.number ? a.number < b.number : a.name < b.name;
}

std::vector<JournalEntry> EntriesIn(FileSystem& fs, const OpenFolder& folder) {
  std::vector<FolderEntry> listed;
  fs.List(folder, listed);  // a listing cut short gives fewer names: nothing is lost
  std::vector<JournalEntry> entries;
  for (const FolderEntry& entry : listed) {
    if (entry.isFolder) continue;
    if (auto journal = EntryOf(entry.diskName)) entries.push_back(std::move(*journal));
  }
  std::sort(entries.begin(), entries.end(), Older);
  return entries;
}

// Expects a name ending in ".jsonl", and keeps number and stamp:
// "0000000042-20250131-123456-123456.jsonl" gives the same stem with ".failed".
std::string MarkerName(std::string_view journalName) {
  return std::string(journalName.substr(0, journalName.size() - kJournalExtension.size())) +
         std::string(kMarkerExtension);
}

// The journal folder, made when missing and checked to be the user's own.
int OpenOwnJournalFolder(FileSystem& fs, const std::string& folder, OpenFolder& open) {
  if (const int error = fs.CreateFolderPath(folder)) return error;
  if (const int error = fs.OpenFolderPath(folder, open)) return error;
  bool ours = false;
  // The test is made on the opened folder, the one CreateJournalFile then locks and lists.
  if (const int error = FolderIsOurs(open, ours)) return error;
  return ours ? 0 : kNotOurs;
}

}  // namespace

std::string JournalFolder(const ProgramLocation& where) {
  std::string stateHome = where.stateHome;
  // An empty value fails this test just as a relative one does.
  if (!stateHome.starts_with('/')) {
    if (where.homeFolder.empty()) return {};
    stateHome = JoinPath(where.homeFolder, ".local/state");
  }
  return JoinPath(stateHome, "flarnom/runs");
}

JournalTime JournalTimeNow() {
  const auto now = std::chrono::system_clock::now();
  // One clock reading feeds both texts, so file name and header agree. For 1738326896123456 the
  // seconds are 1738326896 and the fraction 123456, giving "20250131-123456-123456".
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = micros / 1000000;
  const long fraction = micros % 1000000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[96], iso[96];  // room for any year the compiler imagines
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%06ld", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, fraction);
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d.%06ldZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, fraction);
  return {stamp, iso};
}

bool IsJournalFileName(std::string_view name) {
  const auto entry = EntryOf(name);
  return entry && !entry->failed;
}

int CheckJournalFolder(const std::string& folder) {
  FileSystem fs;
  OpenFolder open;
  const int error = fs.OpenFolderPath(folder, open);
  // Unlike OpenOwnJournalFolder this creates nothing, so a missing folder is no error here.
  if (error) return error == ENOENT ? 0 : error;
  bool ours = false;
  if (const int statError = FolderIsOurs(open, ours)) return statError;
  return ours ? 0 : kNotOurs;
}

std::vector<JournalEntry> ListJournalEntries(const std::string& folder) {
  FileSystem fs;
  OpenFolder open;
  // Any failure to open gives an empty list, so an empty result does not prove that there are no
  // journals.
  if (fs.OpenFolderPath(folder, open) != 0) return {};
  return EntriesIn(fs, open);
}

std::vector<std::string> ListJournalFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (JournalEntry& entry : ListJournalEntries(folder)) {
    if (!entry.failed) names.push_back(std::move(entry.name));
  }
  return names;
}

int CreateJournalFile(const std::string& folder, const JournalTime& time, Codec& codec,
                      AppendFile& out, std::string& name) {
  FileSystem fs;
  OpenFolder open;
  if (const int error = OpenOwnJournalFolder(fs, folder, open)) return error;
  const auto diskFolder = codec.InternalToUtf8(folder);
  if (!diskFolder) return kInvalidName;
  // Held while the folder is open: a second run finds this one's number taken.
  if (const int error = WaitForFolderLock(open)) return error;
  const std::vector<JournalEntry> entries = EntriesIn(fs, open);
  // The list is sorted, so its last entry has the highest number: after 42 comes 43. Markers count
  // too, and a folder holding just earlier journals starts at 1.
  const uint64_t number = entries.empty() ? 1 : entries.back().number + 1;
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%010llu-", static_cast<unsigned long long>(number));
  // Set before the file is made, so that after a failure StartJournalFile knows which number to
  // mark.
  name = prefix + time.stamp + std::string(kJournalExtension);
  int error = out.CreateNew(JoinPath(*diskFolder, name));
  if (!error) error = out.Lock();
  return error;
}

int StartJournalFile(const std::string& folder, const JournalTime& time, Codec& codec,
                     std::string_view header, bool markFailure, AppendFile& out,
                     std::string& name) {
  const int error = CreateJournalFile(folder, time, codec, out, name);
  const auto diskFolder = codec.InternalToUtf8(folder);
  if (error) {
    // An empty name means the failure came before a number was picked, so there is none to hold.
    // With EEXIST a file of that name is already there and takes the number itself.
    if (markFailure && !name.empty() && diskFolder && error != EEXIST) {
      // Most often a full disk: an empty marker still takes the run's number.
      AppendFile marker;
      if (marker.CreateNew(JoinPath(*diskFolder, MarkerName(name))) == 0) marker.Close();
    }
    name.clear();
    return error;
  }
  if (const int writeError = out.Append(header)) {
    // Emptied first, because the file itself becomes the marker by renaming, which needs no second
    // file on a disk that may be full. Without markFailure, or when the rename fails, it is
    // deleted instead.
    out.CutTo(0);
    out.Close();
    FileSystem fs;
    OpenFolder open;
    if (fs.OpenFolderPath(folder, open) == 0 &&
        (!markFailure || fs.RenameFile(open, name, MarkerName(name)) != 0)) {
      fs.DeleteFile(open, name);
    }
    name.clear();
    return writeError;
  }
  return 0;
}

namespace {

// The journals that a kept one goes on from, along each chain of resumes:
// going on from a resumed run, or undoing it whole, needs every part of it.
// A kept undo's run is followed too: the parts before it are still to undo.
std::set<std::string> ResumedByKept(const std::string& diskFolder,
                                    const std::vector<JournalEntry>& entries,
                                    std::size_t firstKept) {
  std::set<std::string> resumed, undone;
  // Each names an earlier one, so the newest first finds whole chains.
  for (std::size_t i = entries.size(); i-- > 0;) {
    const JournalEntry& entry = entries[i];
    const bool looked =
        i >= firstKept || resumed.contains(entry.name) || undone.contains(entry.name);
    if (entry.failed || !looked) continue;
    AppendFile journal;
    std::string line;
    JournalHeader header;
    if (journal.OpenExisting(JoinPath(diskFolder, entry.name)) != 0 ||
        journal.ReadFirstLine(line, kMaxJournalLineBytes) != 0 || DecodeHeaderLine(line, header)) {
      continue;
    }
    if (!header.resumes.empty()) resumed.insert(header.resumes);
    if (!header.undoes.empty()) undone.insert(header.undoes);
  }
  return resumed;
}

}  // namespace

void PruneJournals(const std::string& folder, std::size_t count, uint64_t bytes) {
  FileSystem fs;
  OpenFolder open;
  if (fs.OpenFolderPath(folder, open) != 0) return;
  const std::vector<JournalEntry> entries = EntriesIn(fs, open);
  const auto diskFolder = Codec().InternalToUtf8(folder);
  if (!diskFolder) return;
  const std::size_t firstKept = entries.size() > count ? entries.size() - count : 0;
  const std::set<std::string> resumed = ResumedByKept(*diskFolder, entries, firstKept);
  // Newest first: the sizes of the journals newer than each add up on the way.
  uint64_t newer = 0;
  for (std::size_t back = 0; back < entries.size(); ++back) {
    const JournalEntry& entry = entries[entries.size() - 1 - back];
    const bool beyondCount = back >= count;
    if (entry.failed) {
      if (beyondCount) fs.DeleteFile(open, entry.name);
      continue;
    }
    AppendFile journal;
    uint64_t size = 0;
    if (journal.OpenExisting(JoinPath(*diskFolder, entry.name)) != 0) continue;
    const bool sized = journal.Size(size) == 0;
    // A journal whose run (or undo) is still going holds its lock: it stays,
    // and so does one a kept journal goes on from.
    const bool pruned = (beyondCount || newer >= bytes) && !resumed.contains(entry.name);
    const bool unused = journal.Lock() == 0;
    if (pruned && unused) {
      fs.DeleteFile(open, entry.name);
    } else if (sized) {
      newer += size;
    }
    // What a packing of it that was cut off (a crash) left: no one packs it now.
    if (unused) fs.DeleteFile(open, "." + entry.name + ".packing");
  }
}

}  // namespace flarnom
