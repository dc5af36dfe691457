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

// Renames the file at the copy path (the copy, or the file that refused it).
// A rename operation deletes a copy of its own that kept the old name.
void RenameCopy(PassContext& ctx, const FolderPair& folders, const FolderEntry& file,
                const std::string& newName, const std::optional<std::string>& newDisk, bool copied,
                bool renameOperation) {
  FileSystem& fs = ctx.walk.fs;
  const int error = newDisk ? fs.RenameFile(folders.target, file.diskName, *newDisk) : kInvalidName;
  if (!error) return;
  const std::string path = ChildPath(folders.targetPath, file.name);
  std::string reason = "cannot rename to \"" + newName + "\": " + FsReason(error);
  int deleteError = 0;
  if (copied && renameOperation) {
    deleteError = fs.DeleteFile(folders.target, file.diskName);
    reason += deleteError ? "; it keeps its old name" : "; the copy was deleted";
  } else {
    reason += "; it keeps its old name";
  }
  ctx.walk.Report(FileOperation::Rename, path, std::move(reason));
  if (deleteError) ctx.walk.ReportError(FileOperation::Delete, path, deleteError);
}

}  // namespace

void HandleFile(PassContext& ctx, const FolderPair& folders, const FolderEntry& file,
                std::string& lastTargetPath) {
  FileSystem& fs = ctx.walk.fs;
  const int copyError = fs.CopyFile(folders.source, file.diskName, folders.target);
  const bool copied = copyError == 0;
  // Refused: a file of the old name is there already, and it is renamed instead.
  const bool refused = copyError == EEXIST;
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
  std::optional<std::string> newDisk = fs.ToDiskName(newName);
  if (renameOperation && newDisk && fs.FileExists(folders.target, *newDisk)) {
    InsertCounter(newName, ctx.NameCounter);  // once: the changed name is not tested again
    newDisk = fs.ToDiskName(newName);
  }
  lastTargetPath.assign(folders.targetPath).append(1, '/').append(newName);
  // Nothing is at the copy path when the copy failed for another reason.
  if (copied || refused) RenameCopy(ctx, folders, file, newName, newDisk, copied, renameOperation);

  ctx.NameCounter = WrappingAdd(ctx.NameCounter, ctx.options.se1);
  ctx.walk.sink.SetFileCount(ctx.FileCount);
  ctx.FileCount = WrappingAdd(ctx.FileCount, 1);
  ++ctx.walk.result.filesHandled;
  ctx.walk.sink.StepProgress();
}

}  // namespace flarnom
