/*
 * Writes a run's journal while the pass goes on, and runs a pass with such a journal attached.
 * RunJournaledPass first settles what a resume goes on from, then gives the pass an observer made
 * of the journal and the caller's own. TopFoldersOpened makes the file and writer_, later events
 * add records, and RunEnded adds the end record, packs and closes. The first trouble stays in
 * problem_ and is added to the result's failures after the pass.
 */
#include "history/run_journal.h"

#include <algorithm>
#include <cerrno>

#include "core/pass.h"
#include "history/journal_encode.h"
#include "history/journal_packing.h"
#include "history/relative_path.h"
#include "history/resume_journal.h"
#include "history/run_list.h"
#include "platform/path_text.h"

namespace flarnom {

// A relative path is taken from the current folder; nullopt means the path has no UTF-8 form or no
// absolute one could be made. Empty names and "." drop out but ".." stays, since removing it by
// text could name another folder where a symbolic link comes before it.
std::optional<std::string> AbsoluteDiskPath(Codec& codec, std::string_view path) {
  auto disk = codec.InternalToUtf8(path);
  if (!disk) return std::nullopt;
  const std::string whole = disk->starts_with('/') ? *disk : JoinPath(CurrentFolder(), *disk);
  if (!whole.starts_with('/')) return std::nullopt;
  std::string clean;
  for (std::string_view name : NamesOfAbsolutePath(whole)) AppendChildPath(clean, name);
  return clean.empty() ? "/" : clean;
}

namespace {

// The levels the run made that undo may remove: those at the end of the
// target's path after its last "..". A level made before a ".." is no parent
// of the target, and a journal names the made levels by the path's last names.
int MadeLevelsToRemove(std::string_view target, int made) {
  // With target "/x/../a/b" and 3 levels made, the count from the end takes "b" and "a" and stops
  // at "..", so 2 are returned.
  const std::vector<std::string_view> names = NamesOfAbsolutePath(target);
  int plain = 0;
  for (auto it = names.rbegin(); it != names.rend() && IsPlainName(*it); ++it) ++plain;
  return std::min(made, plain);
}

}  // namespace

RunJournal::RunJournal(RunJournalStart start) : start_(std::move(start)), time_(JournalTimeNow()) {}

// A journal dropped before RunEnded is closed here without an end record.
RunJournal::~RunJournal() { Finish(); }

void RunJournal::TopFoldersOpened(const TopFolders& top) {
  // A run starts one journal at most, and a failed start is not tried again.
  if (writer_ || problem_) return;
  JournalHeader header;
  header.kind = JournalKind::Run;
  header.program = start_.program;
  header.started = time_.iso;
  const auto source = AbsoluteDiskPath(codec_, start_.source);
  const auto target = AbsoluteDiskPath(codec_, start_.target);
  if (!source || !target) {
    problem_ =
        Failure{FileOperation::Journal, start_.target, Reason{ReasonKind::JournalNoAbsolutePath}};
    return;
  }
  header.source = *source;
  header.target = *target;
  header.inPlace = top.inPlace;
  header.sourceId = top.source;
  header.targetId = top.target;
  header.createdLevels = MadeLevelsToRemove(*target, top.createdLevels);
  header.request = start_.request;
  header.resumes = start_.resumes;
  header.temporaryTag = top.temporaryTag;
  header.namesFailures = !top.inPlace;

  AppendFile file;
  std::string line;
  AppendHeader(line, header);
  // The header is written at once: even a run killed now leaves a journal that undo reads.
  const int error =
      StartJournalFile(start_.folder, time_, codec_, line, /*markFailure=*/true, file, fileName_);
  if (error) {
    problem_ =
        Failure{FileOperation::Journal, start_.folder, Reason{ReasonKind::JournalNotMade, error}};
    // Cleared so that the result does not name a journal that was not made.
    fileName_.clear();
    return;
  }
  writer_ = std::make_unique<JournalWriter>(std::move(file));
  PruneJournals(start_.folder);
}

// Tells whether a record may be written for `name` in `folder`, counting the "/" between them:
// "a/b" and "c.txt" make 3 + 1 + 5 = 9 bytes. A path too long closes the journal for good, so it
// holds the run's records up to that point with no gap in the middle.
bool RunJournal::Fits(std::string_view folder, std::string_view name) {
  if (!writer_) return false;
  if (folder.size() + 1 + name.size() <= kMaxRelativePathBytes) return true;
  // Closing first lets an earlier write error take problem_ before the length does.
  Finish();
  if (!problem_) {
    problem_ = Failure{FileOperation::Journal, JoinPath(start_.folder, fileName_),
                       Reason{ReasonKind::JournalIncomplete, ENAMETOOLONG}};
  }
  return false;
}

void RunJournal::FolderMade(std::string_view belowTop) {
  if (!Fits(belowTop, {})) return;
  Add([&](std::string& out) { AppendFolderRecord(out, belowTop); });
}

void RunJournal::CopiesInto(std::string_view belowTop) {
  if (!Fits(belowTop, {})) return;
  Add([&](std::string& out) { AppendCopiesIntoRecord(out, belowTop); });
}

void RunJournal::FileFinished(const FileEvent& event) {
  if (!event.change) return;
  const DiskChange& change = *event.change;
  if (change.kind == DiskChange::Kind::Failed) {
    // A failed file is checked and recorded by its source name, as it got no new one.
    if (!Fits(change.folder, change.sourceName)) return;
    Add([&](std::string& out) {
      AppendFailedRecord(out, JoinPath(change.folder, change.sourceName));
    });
    return;
  }
  if (!Fits(change.folder, change.to)) return;
  if (change.kind == DiskChange::Kind::CopyMade) {
    Add([&](std::string& out) {
      AppendCopyRecord(out, change.folder, change.to, change.stamp, change.sourceName);
    });
  } else {
    // Renames of files and of folders both come here; the last argument tells them apart.
    Add([&](std::string& out) {
      AppendRenameRecord(out, change.folder, change.from, change.to, &change.stamp,
                         change.sourceName, change.kind == DiskChange::Kind::FolderRenamed);
    });
  }
}

void RunJournal::RunEnded(const RunResult& result) {
  // The end record goes in before packing so that the packed journal holds it, and whole() is
  // asked afterwards so that it covers this write too.
  Add([&](std::string& out) { AppendEndRecord(out, result.filesHandled, result.stopped); });
  // Packed while still locked; a journal that could not be packed stays plain and whole.
  if (writer_ && writer_->whole()) {
    if (const auto diskFolder = codec_.InternalToUtf8(start_.folder)) {
      PackJournal(*diskFolder, fileName_);
    }
  }
  Finish();
}

// Resetting writer_ makes a second call do nothing, so RunEnded, Fits and the destructor may each
// call this. An earlier problem is kept over the error from closing.
void RunJournal::Finish() {
  if (!writer_) return;
  const int error = writer_->Close();
  writer_.reset();
  if (error && !problem_) {
    problem_ = Failure{FileOperation::Journal, JoinPath(start_.folder, fileName_),
                       Reason{ReasonKind::JournalIncomplete, error}};
  }
}

RunResult RunJournaledPass(const JournalPlace& place, const RunRequest& request,
                           OperationState& state, RunObserver& observer) {
  Codec codec;
  std::optional<ResumeFrom> from;
  if (request.resume) {
    auto found = FindRunToResume(place.folder, request, codec);
    if (const Reason* refusal = std::get_if<Reason>(&found)) {
      // A refused resume makes no journal and leaves `state` alone; the observer still gets a
      // beginning and an end.
      RunResult refused;
      refused.error = *refusal;
      observer.RunBegun(RunStage::Pass, kProgressMaximum);
      observer.RunEnded(refused);
      return refused;
    }
    from = std::move(std::get<ResumeFrom>(found));
  }
  // Gathered before the pass starts its own journal, so this run's tag cannot be among them.
  const std::vector<std::string> earlierTags = TemporaryTagsOfEndedRuns(place.folder);
  RunJournal journal({place.folder, place.program, request.source, request.target,
                      RecordedRequest(request, codec), from ? from->journal : std::string()});
  TwoObservers both(journal, observer);
  RunResult result = from ? ResumePass(request, state, both, from->point, earlierTags)
                          : RunPassAfter(request, state, both, earlierTags);
  result.journal = journal.fileName();
  if (journal.problem()) {
    result.failures.push_back(*journal.problem());
    observer.Reported(result.failures.back());
  }
  return result;
}

}  // namespace flarnom
