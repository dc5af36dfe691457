#include "history/journal_folder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/file_system.h"
#include "platform/path_text.h"

namespace flarnom {
namespace {

constexpr std::string_view kJournalExtension = ".jsonl";
constexpr int kNamesPerStamp = 100;  // the two-digit number after the time

std::vector<std::string> JournalNamesIn(FileSystem& fs, const OpenFolder& folder) {
  std::vector<FolderEntry> entries;
  fs.List(folder, entries);  // a listing cut short gives fewer names: nothing is lost
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries) {
    if (!entry.isFolder && IsJournalFileName(entry.diskName)) names.push_back(entry.diskName);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string JournalFolder(const ProgramLocation& where) {
  std::string stateHome = where.stateHome;
  if (!stateHome.starts_with('/')) {
    if (where.homeFolder.empty()) return {};
    stateHome = JoinPath(where.homeFolder, ".local/state");
  }
  return JoinPath(stateHome, "flarnom/runs");
}

JournalTime JournalTimeNow() {
  const auto now = std::chrono::system_clock::now();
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
  // "20250131-123456-123456-00.jsonl"
  constexpr std::string_view kShape = "dddddddd-dddddd-dddddd-dd";
  if (name.size() != kShape.size() + kJournalExtension.size() ||
      !name.ends_with(kJournalExtension)) {
    return false;
  }
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (kShape[i] == 'd' ? !digit : name[i] != kShape[i]) return false;
  }
  return true;
}

int CreateJournalFile(const std::string& folder, const JournalTime& time, Codec& codec,
                      AppendFile& out, std::string& name) {
  FileSystem fs;
  if (const int error = fs.CreateFolderPath(folder)) return error;
  const auto diskFolder = codec.InternalToUtf8(folder);
  if (!diskFolder) return kInvalidName;
  int error = EEXIST;
  for (int n = 0; n < kNamesPerStamp && error == EEXIST; ++n) {
    char number[4];
    std::snprintf(number, sizeof number, "%02d", n);
    name = time.stamp + "-" + number + std::string(kJournalExtension);
    error = out.CreateNew(JoinPath(*diskFolder, name));
  }
  if (!error) error = out.Lock();
  return error;
}

int StartJournalFile(const std::string& folder, const JournalTime& time, Codec& codec,
                     std::string_view header, AppendFile& out, std::string& name) {
  const int error = CreateJournalFile(folder, time, codec, out, name);
  if (error) return error;
  if (const int writeError = out.Append(header)) {
    out.Close();
    FileSystem fs;
    OpenFolder open;
    if (fs.OpenFolderPath(folder, open) == 0) fs.DeleteFile(open, name);
    name.clear();
    return writeError;
  }
  return 0;
}

std::vector<std::string> ListJournalFiles(const std::string& folder) {
  FileSystem fs;
  OpenFolder open;
  if (fs.OpenFolderPath(folder, open) != 0) return {};
  return JournalNamesIn(fs, open);
}

void PruneJournals(const std::string& folder) {
  FileSystem fs;
  OpenFolder open;
  if (fs.OpenFolderPath(folder, open) != 0) return;
  const std::vector<std::string> names = JournalNamesIn(fs, open);
  if (names.size() <= kJournalsKept) return;
  const auto diskFolder = Codec().InternalToUtf8(folder);
  if (!diskFolder) return;
  for (std::size_t i = 0; i < names.size() - kJournalsKept; ++i) {
    // A journal whose run (or undo) is still going holds its lock: it stays.
    AppendFile journal;
    if (journal.OpenExisting(JoinPath(*diskFolder, names[i])) != 0) continue;
    if (journal.Lock() != 0) continue;
    fs.DeleteFile(open, names[i]);
  }
}

}  // namespace flarnom
