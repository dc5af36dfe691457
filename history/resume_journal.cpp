#include "history/resume_journal.h"

#include <algorithm>
#include <cstdint>

#include "history/journal_decode.h"
#include "history/journal_folder.h"
#include "history/journal_packing.h"
#include "history/journal_request.h"
#include "history/run_journal.h"
#include "platform/append_file.h"
#include "platform/fs_error.h"
#include "platform/path_text.h"

namespace flarnom {
namespace {

// Only the user's own record of their run counts, as for undo: whoever else
// may write it could make the run pass over files it never copied.
std::variant<Journal, Reason> ReadJournal(const std::string& path, Codec& codec) {
  const auto disk = codec.InternalToUtf8(path);
  if (!disk) return Reason{ReasonKind::ResumeJournalUnreadable, EINVAL, path};
  AppendFile file;
  bool ours = false;
  int error = file.OpenExisting(*disk);
  if (!error) error = file.OwnedByUs(ours);
  if (!error && !ours) error = kNotOurs;
  std::string text;
  if (!error) error = file.ReadAll(text, kMaxJournalBytes);
  if (error == EFBIG) return Reason{ReasonKind::ResumeJournalDamaged, 0, path, "it is too large"};
  if (error) return Reason{ReasonKind::ResumeJournalUnreadable, error, path};
  Journal journal;
  std::string unpacked;
  auto damage = UnpackJournal(text, unpacked, kMaxJournalBytes);
  if (!damage) damage = DecodeJournal(JournalLines(text, unpacked), journal);
  if (damage) {
    return Reason{ReasonKind::ResumeJournalDamaged, 0, path, *damage};
  }
  return journal;
}

// Why the run of `journal` (at `path`) cannot be gone on from by `request`, if it can't.
std::optional<Reason> Refusal(const Journal& journal, const std::string& path,
                              const RunRequest& request, Codec& codec) {
  const JournalHeader& header = journal.header;
  if (header.kind != JournalKind::Run || !journal.end || !journal.end->stopped || journal.undone) {
    return Reason{ReasonKind::ResumeNotStopped, 0, path};
  }
  if (header.inPlace) return Reason{ReasonKind::ResumeInPlace, 0, path};
  const bool keepsSources =
      std::all_of(journal.records.begin(), journal.records.end(), [](const JournalRecord& record) {
        return record.type == RecordType::Folder || record.type == RecordType::CopiesInto ||
               (record.type != RecordType::Delete && !record.source.empty());
      });
  if (header.request.empty() || !keepsSources)
    return Reason{ReasonKind::ResumeOlderJournal, 0, path};
  if (header.source != AbsoluteDiskPath(codec, request.source) ||
      header.target != AbsoluteDiskPath(codec, request.target) ||
      !SameRequest(header.request, RecordedRequest(request, codec))) {
    return Reason{ReasonKind::ResumeOtherRequest, 0, path};
  }
  return std::nullopt;
}

// Adds what the run of `journal` did to `point`, after what the runs before it did.
void AddRun(const Journal& journal, ResumePoint& point) {
  point.filesHandled += journal.end->files;  // checked to fit by FindRunToResume
  point.namesFailures = point.namesFailures && journal.header.namesFailures;
  for (const JournalRecord& record : journal.records) {
    switch (record.type) {
      case RecordType::Folder: point.madeFolders.push_back(record.path); break;
      case RecordType::Copy: {
        const std::size_t slash = record.path.rfind('/');
        const bool top = slash == std::string::npos;
        point.files.push_back({record.source,
                               top ? std::string() : record.path.substr(0, slash),
                               {},
                               record.path.substr(top ? 0 : slash + 1)});
        break;
      }
      case RecordType::Rename:
        point.files.push_back({record.source, record.path, record.from, record.to});
        break;
      case RecordType::Failed: {
        const std::size_t slash = record.source.rfind('/');
        point.files.push_back(
            {record.source,
             slash == std::string::npos ? std::string() : record.source.substr(0, slash),
             {},
             {},
             true});
        break;
      }
      default: break;
    }
  }
}

}  // namespace

std::variant<ResumeFrom, Reason> FindRunToResume(const std::string& folder,
                                                 const RunRequest& request, Codec& codec) {
  if (const int error = CheckJournalFolder(folder)) {
    return Reason{ReasonKind::ResumeJournalUnreadable, error, folder};
  }
  const std::vector<std::string> names = ListJournalFiles(folder);
  if (names.empty()) return Reason{ReasonKind::ResumeNoJournal, 0, folder};
  int64_t filesHandled = 0;
  std::vector<Journal> runs;  // the newest first
  // Each run went on from an earlier journal, so the chain ends.
  for (std::string name = names.back(); !name.empty();) {
    const std::string path = JoinPath(folder, name);
    auto read = ReadJournal(path, codec);
    if (auto* refusal = std::get_if<Reason>(&read)) return *refusal;
    Journal& journal = std::get<Journal>(read);
    const std::string earlier = journal.header.resumes;
    if (!earlier.empty() && (earlier >= name || !IsJournalFileName(earlier))) {
      return Reason{ReasonKind::ResumeJournalDamaged, 0, path,
                    "\"resumes\" is not an earlier journal"};
    }
    // A resume that ended before its first file (the tree had changed) did
    // nothing: the run it went on from can still be gone on from.
    const bool didNothing = !earlier.empty() && journal.records.empty() && journal.end &&
                            journal.end->files == 0 && !journal.undone;
    if (!didNothing) {
      if (auto refusal = Refusal(journal, path, request, codec)) return *refusal;
      filesHandled += journal.end->files;
      if (filesHandled > INT32_MAX) {
        return Reason{ReasonKind::ResumeJournalDamaged, 0, path,
                      "its runs handled more files than a run can"};
      }
      runs.push_back(std::move(journal));
    }
    name = earlier;
  }
  ResumeFrom from{names.back(), {}};
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) AddRun(*run, from.point);
  return from;
}

}  // namespace flarnom
