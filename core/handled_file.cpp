#include <cerrno>
#include <optional>

#include "core/pass_context.h"

namespace flarnom {
namespace {

// The copy step of the plan: the file is copied into its target folder
// without a name (ahead, on a worker). Returns the copy when the plan had one
// made, failed or not: it stays in `ctx.copies` until the file is done.
UnnamedFile* MakeCopy(PassContext& ctx, const FolderPair& folders, FilePlan& plan) {
  if (plan.at == AtCopyPath::Nothing) {
    ctx.walk.Report(FileOperation::Copy, ChildPath(folders.sourcePath, plan.file->name),
                    plan.notCopied);
    return nullptr;
  }
  if (!MakesCopy(ctx, plan)) return nullptr;
  MadeCopy* made = &ctx.copies.Front(ctx.walk.fs);
  // A disk filled while later copies were being made beside this one: made
  // again once they are gone, so that the same files fail as with one worker.
  const int error = made->error.error;
  if ((error == ENOSPC || error == EDQUOT) && ctx.copies.size() > 1) {
    made = &ctx.copies.RedoFrontAlone(ctx.walk.fs);
  }
  if (made->error.error) {
    ctx.walk.Report(FileOperation::Copy, ChildPath(folders.sourcePath, plan.file->name),
                    CopyFailureReason(made->error, folders.targetPath));
    plan.at = AtCopyPath::Nothing;
  }
  return &made->file;
}

// A rename that failed. A format operation keeps a copy under its old name;
// a rename operation leaves none; a file that was there before stays. True
// when a copy was kept under its old name (`change` says so).
bool ReportRenameFailure(PassContext& ctx, const FolderPair& folders, const FilePlan& plan,
                         int error, UnnamedFile& copy, DiskChange& change) {
  const bool copyKept = plan.at == AtCopyPath::Copy && !plan.renameOperation &&
                        ctx.exec.KeepOldName(folders, plan, copy, change) == 0;
  const bool kept = plan.at != AtCopyPath::Copy || copyKept;
  const ReasonKind kind =
      kept ? ReasonKind::RenameFailedKeepsName : ReasonKind::RenameFailedCopyDeleted;
  ctx.walk.Report(FileOperation::Rename, ChildPath(folders.targetPath, plan.file->name),
                  Reason{kind, error, plan.newName});
  return copyKept;
}

// What the journal is told of a file done: a copy made, as it stood once
// named, or a file that was there renamed. A copy that could not be stamped
// is left out: undo never deletes what it cannot tell. None for a dry run,
// whose executor changes nothing.
const DiskChange* Logged(const FilePlan& plan, const DiskChange& change) {
  if (change.to.empty()) return nullptr;
  if (plan.at == AtCopyPath::Copy) return change.stamp.type != 0 ? &change : nullptr;
  return change.from != change.to ? &change : nullptr;
}

FileOutcome OutcomeOf(const FolderPair& folders, const FilePlan& plan, bool failed) {
  if (failed) return FileOutcome::Failed;
  if (plan.counterAdded) return FileOutcome::CounterAdded;
  if (plan.at == AtCopyPath::OldFile && !folders.inPlace) return FileOutcome::ExistingRenamed;
  return FileOutcome::Renamed;
}

}  // namespace

void DoFile(PassContext& ctx, const FolderPair& folders, FilePlan& plan,
            std::string_view sourcePath, std::string& lastTargetPath) {
  if (plan.doneBefore) {
    // Done by the stopped run this pass goes on from: its number is taken, nothing is reported.
    AppendChildPath(lastTargetPath.assign(folders.targetPath), plan.newName);
    ctx.FileCount = WrappingAdd(ctx.FileCount, 1);
    return;
  }
  if (!plan.missingFields.empty()) {
    // A note, before any failure of the file: the file's event names its failure as the last.
    ctx.walk.Report(FileOperation::FieldMissing, std::string(sourcePath),
                    Reason{ReasonKind::FieldMissing, 0, plan.missingFields});
  }
  UnnamedFile none;
  UnnamedFile* made = MakeCopy(ctx, folders, plan);
  bool failed = plan.at == AtCopyPath::Nothing;
  UnnamedFile& copy = made ? *made : none;
  DiskChange change;
  const int renameError = failed ? 0 : ctx.exec.Name(folders, plan, copy, change);
  // The file there that stands in for the copy: renamed, or its new name is the one it has.
  const bool standsIn = !renameError && plan.at == AtCopyPath::OldFile && !folders.inPlace;
  const bool renamedInPlaceOfCopy = standsIn && *plan.newDisk != OldDiskName(plan);
  AppendChildPath(lastTargetPath.assign(folders.targetPath), plan.newName);
  const DiskChange* logged = nullptr;
  if (renameError) {
    failed = true;
    change = DiskChange{};
    if (ReportRenameFailure(ctx, folders, plan, renameError, copy, change)) {
      logged = Logged(plan, change);
    }
  } else if (!failed) {
    logged = Logged(plan, change);
    if (standsIn) {
      // The file there was renamed in the copy's place, or kept its name: this file has no copy.
      failed = true;
      std::string there = ChildPath(folders.targetPath, plan.file->name);
      ctx.walk.Report(
          FileOperation::Copy, ChildPath(folders.sourcePath, plan.file->name),
          renamedInPlaceOfCopy
              ? Reason{ReasonKind::NotCopiedNameTaken, 0, std::move(there), plan.newName}
              : Reason{ReasonKind::NotCopiedNameTakenKept, 0, std::move(there)});
    } else if (plan.unreadablePage) {
      // Else its copy's failure says it.
      failed = true;
      ctx.walk.Report(FileOperation::Rename, ChildPath(folders.targetPath, plan.file->name),
                      *plan.unreadablePage);
    }
  }

  // A file copied without a change to show is journaled too, so that going
  // on from a stopped run knows which files it met (none may go missing since).
  if (!logged && !folders.inPlace) {
    change = DiskChange{};
    change.kind = DiskChange::Kind::Failed;
    change.folder = folders.targetBelowTop;
    logged = &change;
  }
  change.sourceName = plan.file->diskName;
  const int32_t count = ctx.FileCount;
  ctx.FileCount = WrappingAdd(ctx.FileCount, 1);
  ctx.walk.CountFile();
  ctx.walk.observer.FileFinished(FileEvent{
      count, sourcePath, lastTargetPath, true,
      FileRecord{
          sourcePath, failed && !renamedInPlaceOfCopy ? "" : std::string_view(lastTargetPath),
          failed ? &ctx.walk.result.failures.back().reason : nullptr,
          renamedInPlaceOfCopy ? FileOutcome::ExistingRenamed : OutcomeOf(folders, plan, failed)},
      logged});
  if (made) ctx.copies.Pop();  // a copy not named goes away here
}

}  // namespace flarnom
