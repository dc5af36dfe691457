#include "history/run_journal.h"

#include "core/pass.h"
#include "history/journal_encode.h"
#include "history/relative_path.h"
#include "platform/fs_error.h"
#include "platform/path_text.h"

namespace flarnom {

std::optional<std::string> AbsoluteDiskPath(Codec& codec, std::string_view path) {
  auto disk = codec.InternalToUtf8(path);
  if (!disk) return std::nullopt;
  const std::string whole = disk->starts_with('/') ? *disk : JoinPath(CurrentFolder(), *disk);
  if (!whole.starts_with('/')) return std::nullopt;
  std::string clean;
  for (std::string_view name : NamesOfAbsolutePath(whole)) AppendChildPath(clean, name);
  return clean.empty() ? "/" : clean;
}

RunJournal::RunJournal(RunJournalStart start) : start_(std::move(start)), time_(JournalTimeNow()) {}

RunJournal::~RunJournal() { Finish(); }

void RunJournal::TopFoldersOpened(const TopFolders& top) {
  if (writer_ || problem_) return;
  JournalHeader header;
  header.kind = JournalKind::Run;
  header.program = start_.program;
  header.started = time_.iso;
  const auto source = AbsoluteDiskPath(codec_, start_.source);
  const auto target = AbsoluteDiskPath(codec_, start_.target);
  if (!source || !target) {
    problem_ = Failure{FileOperation::Journal, start_.target,
                       "no journal of this run: its folders have no absolute path; it cannot be "
                       "undone"};
    return;
  }
  header.source = *source;
  header.target = *target;
  header.inPlace = top.inPlace;
  header.sourceId = top.source;
  header.targetId = top.target;
  header.createdLevels = top.createdLevels;

  AppendFile file;
  std::string line;
  AppendHeader(line, header);
  // The header is written at once: even a run killed now leaves a journal that undo reads.
  const int error = StartJournalFile(start_.folder, time_, codec_, line, file, fileName_);
  if (error) {
    problem_ = Failure{
        FileOperation::Journal, start_.folder,
        "no journal of this run could be made here: " + FsReason(error) + "; it cannot be undone"};
    fileName_.clear();
    return;
  }
  writer_ = std::make_unique<JournalWriter>(std::move(file));
  PruneJournals(start_.folder);
}

void RunJournal::FolderCreated(std::string_view path) {
  Add([&](std::string& out) { AppendFolderRecord(out, path); });
}

void RunJournal::CopyMade(std::string_view folder, std::string_view name, const FileStamp& stamp) {
  Add([&](std::string& out) { AppendCopyRecord(out, folder, name, stamp); });
}

void RunJournal::Renamed(std::string_view folder, std::string_view from, std::string_view to) {
  Add([&](std::string& out) { AppendRenameRecord(out, folder, from, to); });
}

void RunJournal::RunEnded(int32_t files, bool stopped) {
  Add([&](std::string& out) { AppendEndRecord(out, files, stopped); });
  Finish();
}

void RunJournal::Finish() {
  if (!writer_) return;
  const int error = writer_->Close();
  writer_.reset();
  if (error && !problem_) {
    problem_ = Failure{FileOperation::Journal, JoinPath(start_.folder, fileName_),
                       "the journal of this run could not be written whole: " + FsReason(error) +
                           "; undo takes back only what it holds"};
  }
}

RunResult RunJournaledPass(const RunJournalStart& start, const RenameOptions& options,
                           OperationState& state, const ExtensionList& list, ProgressSink& sink,
                           int workers) {
  RunJournal journal(start);
  RunResult result =
      RunPassWithLog(start.source, start.target, options, state, list, sink, journal, workers);
  if (journal.problem()) result.failures.push_back(*journal.problem());
  return result;
}

}  // namespace flarnom
