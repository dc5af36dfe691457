#include <cerrno>
#include <optional>

#include "core/pass_context.h"
#include "formats/page_title.h"
#include "platform/gb_text.h"

namespace flarnom {
namespace {

// What stands at the copy path (the file's old name in the target folder)
// once the copy step is over, for the rename that follows.
enum class AtCopyPath {
  Copy,     // this run's complete copy, which has no name yet
  OldFile,  // a regular file that was there already, or in place the file itself
  Nothing,  // no copy (the failure is reported)
};

// Collision handling: the counter goes in front of the name's first dot (at
// its end without one), never into the folder part.
void InsertCounter(std::string& name, int32_t counter) {
  const std::size_t dot = FindAtBoundary(name, ".");
  name.insert(dot == std::string::npos ? name.size() : dot, std::to_string(counter));
}

std::string CopyFailureReason(const CopyError& error, std::string_view targetFolder) {
  const std::string reason = FsReason(error.error);
  const std::string folder(targetFolder);
  switch (error.step) {
    case CopyStep::OpenSource: return "cannot open it: " + reason;
    case CopyStep::ReadSource: return "cannot read it: " + reason;
    case CopyStep::CreateCopy: return "cannot create its copy in " + folder + ": " + reason;
    case CopyStep::WriteCopy: return "cannot write its copy in " + folder + ": " + reason;
    case CopyStep::SetAttributes:
      return "cannot set its copy's permissions or times in " + folder + ": " + reason;
  }
  return reason;
}

const char* KindText(EntryKind kind) {
  switch (kind) {
    case EntryKind::Folder: return "a folder";
    case EntryKind::Link: return "a symbolic link";
    default: return "not a regular file";
  }
}

// The copy step: the file is copied into its target folder without a name.
// Only a regular file that has its name there already stands in for the
// copy; anything else of that name (a folder, a link) leaves it not copied.
AtCopyPath CopyWithoutName(PassContext& ctx, const FolderPair& folders, const FolderEntry& file,
                           UnnamedFile& copy) {
  if (folders.inPlace) return AtCopyPath::OldFile;
  FileSystem& fs = ctx.walk.fs;
  const auto notCopied = [&](std::string reason) {
    ctx.walk.Report(FileOperation::Copy, ChildPath(folders.sourcePath, file.name),
                    std::move(reason));
    return AtCopyPath::Nothing;
  };
  if (!folders.target.valid()) {
    return notCopied("not copied: its target folder " + std::string(folders.targetPath) +
                     " could not be made");
  }
  EntryKind kind = EntryKind::None;
  if (folders.made) {
    const auto entry = folders.made->find(file.diskName);
    if (entry != folders.made->end()) kind = entry->second;
  } else {
    fs.KindOf(folders.target, file.diskName, kind);  // when it cannot be told, the copy tells why
  }
  if (kind == EntryKind::RegularFile) return AtCopyPath::OldFile;
  if (kind != EntryKind::None) {
    return notCopied("not copied: " + ChildPath(folders.targetPath, file.name) + " is " +
                     KindText(kind) + ", not a file");
  }
  const CopyError error = fs.CopyFile(folders.source, file.diskName, folders.target, copy);
  if (error.error) return notCopied(CopyFailureReason(error, folders.targetPath));
  return AtCopyPath::Copy;
}

// Collision handling and the rename. The copy is named straight by its new
// name, with the outcome it would have had if it had first been given the
// old name: with a rename operation, a new name that a file already has gets
// the counter, once, and so does the old name itself. That the name is taken
// is learnt from the refusal and only then tested, which spares a test for
// every free name. Without a copy, the collision handling only decides the
// path shown.
int GiveNewName(PassContext& ctx, const FolderPair& folders, const FolderEntry& file,
                std::string& newName, bool renameOperation, AtCopyPath at, UnnamedFile& copy) {
  FileSystem& fs = ctx.walk.fs;
  const auto moveTo = [&](const std::optional<std::string>& disk) {
    if (!disk) return kInvalidName;
    const int error = at == AtCopyPath::Copy ? fs.NameCopy(copy, *disk)
                                             : fs.RenameFile(folders.target, file.diskName, *disk);
    if (!error && folders.made) {
      if (at == AtCopyPath::OldFile) folders.made->erase(file.diskName);
      (*folders.made)[*disk] = EntryKind::RegularFile;
    }
    return error;
  };
  const std::optional<std::string> newDisk = fs.ToDiskName(newName);
  const bool keepsOldName =
      at != AtCopyPath::Nothing && renameOperation && newDisk && *newDisk == file.diskName;
  const int error = at == AtCopyPath::Nothing || keepsOldName ? EEXIST : moveTo(newDisk);
  if (error == EEXIST && renameOperation && newDisk &&
      (keepsOldName || fs.FileExists(folders.target, *newDisk))) {
    InsertCounter(newName, ctx.NameCounter);  // the changed name is not tested again
    if (at != AtCopyPath::Nothing) return moveTo(fs.ToDiskName(newName));
  }
  return at == AtCopyPath::Nothing ? 0 : error;
}

// A rename that failed. A format operation keeps a copy under its old name;
// a rename operation leaves none; a file that was there before stays.
void ReportRenameFailure(PassContext& ctx, const FolderPair& folders, const FolderEntry& file,
                         const std::string& newName, int error, bool renameOperation, AtCopyPath at,
                         UnnamedFile& copy) {
  std::string reason = "cannot rename to \"" + newName + "\": " + FsReason(error);
  const bool kept = at != AtCopyPath::Copy ||
                    (!renameOperation && ctx.walk.fs.NameCopy(copy, file.diskName) == 0);
  if (at == AtCopyPath::Copy && kept && folders.made) {
    (*folders.made)[file.diskName] = EntryKind::RegularFile;
  }
  reason += kept ? "; it keeps its old name" : "; the copy was deleted";
  ctx.walk.Report(FileOperation::Rename, ChildPath(folders.targetPath, file.name),
                  std::move(reason));
}

}  // namespace

void HandleFile(PassContext& ctx, const FolderPair& folders, const FolderEntry& file,
                std::string& lastTargetPath) {
  const std::size_t failuresBefore = ctx.walk.result.failures.size();
  UnnamedFile copy;  // goes away with this scope unless it is named
  const AtCopyPath at = CopyWithoutName(ctx, folders, file, copy);

  std::string newName;
  std::optional<std::string> unreadablePage;  // this file's failure; the run goes on
  try {
    newName = TransformName(ctx.options, ctx.state, file.name, ctx.NameCounter,
                            folders.source.Ref(folders.sourcePath));
  } catch (const PageReadError& error) {
    unreadablePage = error.what();
  }

  const bool renameOperation = SelectRenameCode(ctx.options, ctx.state) <= RenameCodeCount;
  // A format that gives no new name (a file that is no web page, a page
  // without a title) leaves the name as it is: that is no failure.
  if (!renameOperation && newName.empty()) newName = file.name;
  const int renameError = GiveNewName(ctx, folders, file, newName, renameOperation, at, copy);
  lastTargetPath.assign(folders.targetPath).append(1, '/').append(newName);
  if (renameError) {
    ReportRenameFailure(ctx, folders, file, newName, renameError, renameOperation, at, copy);
  } else if (unreadablePage && at != AtCopyPath::Nothing) {  // else its copy's failure says it
    ctx.walk.Report(FileOperation::Rename, ChildPath(folders.targetPath, file.name),
                    *unreadablePage + "; it keeps its old name");
  }

  ctx.NameCounter = WrappingAdd(ctx.NameCounter, ctx.options.se1);
  ctx.walk.sink.SetFileDone(ctx.walk.result.failures.size() == failuresBefore);
  ctx.walk.sink.SetFileCount(ctx.FileCount);
  ctx.FileCount = WrappingAdd(ctx.FileCount, 1);
  ctx.walk.CountFile();
  ctx.walk.sink.StepProgress();
}

}  // namespace flarnom
