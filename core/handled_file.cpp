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

// The rename step: what changed on disk since the plan is caught here, since
// naming a copy and renaming a file never replace anything. `stamp` gets a
// named copy as it stands then, for the run's log.
int Rename(PassContext& ctx, const FolderPair& folders, const FilePlan& plan, UnnamedFile& copy,
           FileStamp& stamp) {
  if (plan.at == AtCopyPath::Nothing) return 0;
  if (ctx.dryRun || !plan.newDisk) return plan.renameError;
  FileSystem& fs = ctx.walk.fs;
  return plan.at == AtCopyPath::Copy
             ? fs.NameCopy(copy, *plan.newDisk, &stamp)
             : fs.RenameFile(folders.target, plan.file->diskName, *plan.newDisk);
}

// A rename that failed. A format operation keeps a copy under its old name;
// a rename operation leaves none; a file that was there before stays. True
// when a copy was kept under its old name.
bool ReportRenameFailure(PassContext& ctx, const FolderPair& folders, const FilePlan& plan,
                         int error, UnnamedFile& copy, FileStamp& stamp) {
  const bool copyKept =
      plan.at == AtCopyPath::Copy && !plan.renameOperation &&
      (ctx.dryRun || ctx.walk.fs.NameCopy(copy, plan.file->diskName, &stamp) == 0);
  const bool kept = plan.at != AtCopyPath::Copy || copyKept;
  const ReasonKind kind =
      kept ? ReasonKind::RenameFailedKeepsName : ReasonKind::RenameFailedCopyDeleted;
  ctx.walk.Report(FileOperation::Rename, ChildPath(folders.targetPath, plan.file->name),
                  Reason{kind, error, plan.newName});
  return copyKept;
}

// Tells the run's log what was done to the file: a copy made, as it stood
// once named, or a file that was there renamed. A copy that could not be
// stamped is left out: undo never deletes what it cannot tell.
void LogDone(PassContext& ctx, const FolderPair& folders, const FilePlan& plan,
             std::string_view name, const FileStamp& stamp) {
  if (ctx.dryRun) return;
  if (plan.at == AtCopyPath::Copy) {
    if (stamp.type != 0) ctx.log.CopyMade(folders.targetBelowTop, name, stamp);
  } else if (plan.at == AtCopyPath::OldFile && name != plan.file->diskName) {
    ctx.log.Renamed(folders.targetBelowTop, plan.file->diskName, name);
  }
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
  const std::size_t failuresBefore = ctx.walk.result.failures.size();
  UnnamedFile none;
  UnnamedFile* made = MakeCopy(ctx, folders, plan);
  UnnamedFile& copy = made ? *made : none;
  FileStamp stamp;
  const int renameError = Rename(ctx, folders, plan, copy, stamp);
  lastTargetPath.assign(folders.targetPath).append(1, '/').append(plan.newName);
  if (!renameError && plan.newDisk) LogDone(ctx, folders, plan, *plan.newDisk, stamp);
  if (renameError) {
    if (ReportRenameFailure(ctx, folders, plan, renameError, copy, stamp)) {
      LogDone(ctx, folders, plan, plan.file->diskName, stamp);
    }
  } else if (plan.unreadablePage && plan.at != AtCopyPath::Nothing) {
    // Else its copy's failure says it.
    ctx.walk.Report(FileOperation::Rename, ChildPath(folders.targetPath, plan.file->name),
                    *plan.unreadablePage);
  }

  const bool done = ctx.walk.result.failures.size() == failuresBefore;
  ctx.walk.sink.FileFinished(FileRecord{sourcePath, done ? std::string_view(lastTargetPath) : "",
                                        done ? nullptr : &ctx.walk.result.failures.back().reason,
                                        OutcomeOf(folders, plan, !done)});
  ctx.walk.sink.SetFileDone(done);
  ctx.walk.sink.SetFileCount(ctx.FileCount);
  ctx.FileCount = WrappingAdd(ctx.FileCount, 1);
  ctx.walk.CountFile();
  ctx.walk.sink.StepProgress();
  if (made) ctx.copies.Pop();  // a copy not named goes away here
}

}  // namespace flarnom
