#include <cerrno>

#include "core/pass_context.h"
#include "formats/page_title.h"
#include "platform/gb_text.h"

namespace flarnom {
namespace {

// Collision handling: the counter goes in front of the name's first dot (at
// its end without one), never into the folder part.
void InsertCounter(std::string& name, int32_t counter) {
  const std::size_t dot = FindAtBoundary(name, ".");
  name.insert(dot == std::string::npos ? name.size() : dot, std::to_string(counter));
}

int RenameTo(FileSystem& fs, const FolderPair& folders, const FolderEntry& file,
             const std::optional<std::string>& newDisk) {
  return newDisk ? fs.RenameFile(folders.target, file.diskName, *newDisk) : kInvalidName;
}

// Collision handling and the rename of the file at the copy path, when there
// is one. With a rename operation, a new name that a file already has gets
// the counter, once. That the name is taken is learnt from the rename's
// refusal and only then tested, which spares a test for every free name.
// `newDisk` gets the disk form of the last name tried.
int RenameWithCollisionHandling(PassContext& ctx, const FolderPair& folders,
                                const FolderEntry& file, std::string& newName, bool renameOperation,
                                bool fileAtCopyPath, std::optional<std::string>& newDisk) {
  FileSystem& fs = ctx.walk.fs;
  newDisk = fs.ToDiskName(newName);
  int error = EEXIST;
  if (!fileAtCopyPath) {
    // Nothing to rename: the collision handling only decides the path shown.
  } else if (renameOperation && newDisk && *newDisk == file.diskName) {
    // Its own name is taken, by the file itself.
  } else {
    error = RenameTo(fs, folders, file, newDisk);
  }
  if (error == EEXIST && renameOperation && newDisk && fs.FileExists(folders.target, *newDisk)) {
    InsertCounter(newName, ctx.NameCounter);  // the changed name is not tested again
    newDisk = fs.ToDiskName(newName);
    if (fileAtCopyPath) error = RenameTo(fs, folders, file, newDisk);
  }
  return fileAtCopyPath ? error : 0;
}

// A rename that failed. A rename operation deletes a copy of its own that
// was left under the old name; a file that was there before stays. True when
// the copy is left under the old name.
bool ReportRenameFailure(PassContext& ctx, const FolderPair& folders, const FolderEntry& file,
                         const std::string& newName, int error, bool copied, bool renameOperation) {
  const std::string path = ChildPath(folders.targetPath, file.name);
  std::string reason = "cannot rename to \"" + newName + "\": " + FsReason(error);
  int deleteError = 0;
  if (copied && renameOperation) {
    deleteError = ctx.walk.fs.DeleteFile(folders.target, file.diskName);
    reason += deleteError ? "; it keeps its old name" : "; the copy was deleted";
  } else {
    reason += "; it keeps its old name";
  }
  ctx.walk.Report(FileOperation::Rename, path, std::move(reason));
  if (deleteError) ctx.walk.ReportError(FileOperation::Delete, path, deleteError);
  return copied && (!renameOperation || deleteError);
}

// Tells the run's log what became of the file: a copy made (under the name it
// has now), or a file that was there renamed.
void LogHandledFile(PassContext& ctx, const FolderPair& folders, const FolderEntry& file,
                    bool copied, const std::string* newDisk) {
  const std::string& name = newDisk ? *newDisk : file.diskName;
  if (copied) {
    FileStamp stamp;
    if (StampEntry(folders.target.fd(), name.c_str(), stamp) == 0) {
      ctx.log.CopyMade(JoinPath(folders.targetBelowTop, name), stamp);
    }
  } else if (newDisk && *newDisk != file.diskName) {
    ctx.log.Renamed(folders.targetBelowTop, file.diskName, *newDisk);
  }
}

}  // namespace

void HandleFile(PassContext& ctx, const FolderPair& folders, const FolderEntry& file,
                std::string& lastTargetPath) {
  FileSystem& fs = ctx.walk.fs;
  const int copyError = fs.CopyFile(folders.source, file.diskName, folders.target);
  const bool copied = copyError == 0;
  // Refused: a file of the old name is at the copy path already (or the source
  // file itself, when target and source are one folder); it is renamed in the
  // copy's place, even when the source could not be read.
  const bool refused =
      !copied && (copyError == EEXIST || fs.FileExists(folders.target, file.diskName));
  if (!copied && !refused) {
    ctx.walk.ReportError(FileOperation::Copy, ChildPath(folders.sourcePath, file.name), copyError);
  }

  std::string newName;
  try {
    newName = TransformName(ctx.options, ctx.state, file.name, ctx.NameCounter,
                            folders.source.Ref(folders.sourcePath));
  } catch (const PageReadError& error) {
    if (copied) fs.DeleteFile(folders.target, file.diskName);  // leave nothing half-done
    ctx.walk.result.error = error.what();
    ctx.walk.ended = true;
    return;
  }

  const bool renameOperation = SelectRenameCode(ctx.options, ctx.state) <= RenameCodeCount;
  // Nothing is at the copy path when the copy failed for another reason.
  std::optional<std::string> newDisk;
  const int renameError = RenameWithCollisionHandling(ctx, folders, file, newName, renameOperation,
                                                      copied || refused, newDisk);
  lastTargetPath.assign(folders.targetPath).append(1, '/').append(newName);
  if (!renameError) {
    if (copied || refused) LogHandledFile(ctx, folders, file, copied, &*newDisk);
  } else if (ReportRenameFailure(ctx, folders, file, newName, renameError, copied,
                                 renameOperation)) {
    LogHandledFile(ctx, folders, file, copied, nullptr);
  }

  ctx.NameCounter = WrappingAdd(ctx.NameCounter, ctx.options.se1);
  ctx.walk.sink.SetFileCount(ctx.FileCount);
  ctx.FileCount = WrappingAdd(ctx.FileCount, 1);
  ctx.walk.CountFile();
  ctx.walk.sink.StepProgress();
}

}  // namespace flarnom
