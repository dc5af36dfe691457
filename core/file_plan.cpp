#include "core/file_plan.h"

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

ReasonKind NotCopiedKind(EntryKind kind) {
  switch (kind) {
    case EntryKind::Folder: return ReasonKind::TargetNameIsFolder;
    case EntryKind::Link: return ReasonKind::TargetNameIsLink;
    default: return ReasonKind::TargetNameIsOther;
  }
}

// The copy step: the file is to be copied into its target folder without a
// name. Only a regular file that has its name there already stands in for the
// copy; anything else of that name (a folder, a link) leaves it not copied.
AtCopyPath PlanCopy(const FolderPair& folders, const FolderEntry& file, Reason& notCopied) {
  if (folders.inPlace) return AtCopyPath::OldFile;
  if (!folders.names.usable) {
    notCopied = Reason{ReasonKind::TargetFolderNotMade, 0, std::string(folders.targetPath)};
    return AtCopyPath::Nothing;
  }
  const EntryKind kind = folders.names.KindOf(file.diskName);
  if (kind == EntryKind::RegularFile) return AtCopyPath::OldFile;
  if (kind == EntryKind::None) return AtCopyPath::Copy;
  notCopied = Reason{NotCopiedKind(kind), 0, ChildPath(folders.targetPath, file.name)};
  return AtCopyPath::Nothing;
}

// Whether a rename (or naming the copy) to `disk` is refused: it never
// replaces anything, and renaming a file to its own name does nothing.
int RenameRefusal(const FolderPair& folders, const FilePlan& plan,
                  const std::optional<std::string>& disk) {
  if (!disk) return kInvalidName;
  if (plan.at == AtCopyPath::OldFile && *disk == plan.file->diskName) return 0;
  return folders.names.KindOf(*disk) == EntryKind::None ? 0 : EEXIST;
}

// A dry run finds what the copy or the rename would meet on disk beyond the
// names: a source that is no readable file, a target folder it may not write.
// `readRefusal`: the file's, when it was asked ahead.
void ForeseeRefusals(PassContext& ctx, const FolderPair& folders, FilePlan& plan,
                     std::optional<int> readRefusal) {
  const int refusal = TargetWriteRefusal(ctx, folders);
  if (plan.at == AtCopyPath::Copy) {
    const FolderEntry& file = *plan.file;
    FileSystem& fs = ctx.walk.fs;
    const bool listedRegular = file.isRegular && !file.isLink;
    // A link may lead to another file system: only the folder's own files are known readable.
    if (listedRegular && !readRefusal && folders.readsEveryFile) readRefusal = 0;
    const CopyError error = fs.ForeseeCopy(folders.source, file.diskName, listedRegular,
                                           listedRegular ? readRefusal : std::nullopt, refusal);
    if (error.error) {
      plan.at = AtCopyPath::Nothing;
      plan.notCopied = CopyFailureReason(error, folders.targetPath);
    }
  }
}

}  // namespace

Reason CopyFailureReason(const CopyError& error, std::string_view targetFolder) {
  const auto reason = [&](ReasonKind kind, std::string folder) {
    return Reason{kind, error.error, std::move(folder)};
  };
  const std::string folder(targetFolder);
  switch (error.step) {
    case CopyStep::OpenSource: return reason(ReasonKind::CannotOpen, {});
    case CopyStep::ReadSource: return reason(ReasonKind::CannotRead, {});
    case CopyStep::CreateCopy: return reason(ReasonKind::CannotCreateCopy, folder);
    case CopyStep::WriteCopy: return reason(ReasonKind::CannotWriteCopy, folder);
    case CopyStep::SetAttributes: return reason(ReasonKind::CannotSetCopyAttributes, folder);
  }
  return SystemReason(error.error);
}

int TargetWriteRefusal(PassContext& ctx, const FolderPair& folders) {
  if (!folders.names.writeRefusal) {
    folders.names.writeRefusal = ctx.walk.fs.WriteRefusal(folders.target);
  }
  return *folders.names.writeRefusal;
}

// Collision handling: the copy is named straight by its new name, with the
// outcome it would have had if it had first been given the old name: with a
// rename operation, a new name that a file already has gets the counter, once,
// and so does the old name itself. Without a copy, the collision handling only
// decides the path shown.
FilePlan PlanFile(PassContext& ctx, const FolderPair& folders, const FolderEntry& file,
                  std::optional<int> readRefusal) {
  FilePlan plan;
  plan.file = &file;
  plan.at = PlanCopy(folders, file, plan.notCopied);
  if (ctx.dryRun) ForeseeRefusals(ctx, folders, plan, readRefusal);
  try {
    plan.newName = TransformName(ctx.options, ctx.state, file.name, ctx.NameCounter,
                                 folders.source.Ref(folders.sourcePath));
  } catch (const PageReadError& error) {
    plan.unreadablePage = Reason{ReasonKind::PageUnreadableKeepsName, error.error(), error.path()};
  }
  plan.renameOperation = SelectRenameCode(ctx.options, ctx.state) <= RenameCodeCount;
  // A format that gives no new name (a file that is no web page, a page
  // without a title) leaves the name as it is: that is no failure.
  if (!plan.renameOperation && plan.newName.empty()) plan.newName = file.name;
  FileSystem& fs = ctx.walk.fs;
  plan.newDisk = fs.ToDiskName(plan.newName);
  const bool keepsOldName = plan.at != AtCopyPath::Nothing && plan.renameOperation &&
                            plan.newDisk && *plan.newDisk == file.diskName;
  int error = plan.at == AtCopyPath::Nothing || keepsOldName
                  ? EEXIST
                  : RenameRefusal(folders, plan, plan.newDisk);
  if (error == EEXIST && plan.renameOperation && plan.newDisk &&
      (keepsOldName || folders.names.FileExists(*plan.newDisk))) {
    InsertCounter(plan.newName, ctx.NameCounter);  // the changed name is not tested again
    plan.counterAdded = true;
    plan.newDisk = fs.ToDiskName(plan.newName);
    if (plan.at != AtCopyPath::Nothing) error = RenameRefusal(folders, plan, plan.newDisk);
  }
  plan.renameError = plan.at == AtCopyPath::Nothing ? 0 : error;
  // A name taken is met first; then a folder that may not be written.
  if (ctx.dryRun && plan.at == AtCopyPath::OldFile && !plan.renameError && plan.newDisk &&
      *plan.newDisk != file.diskName) {
    plan.renameError = TargetWriteRefusal(ctx, folders);
  }

  // The target's names as the plan leaves them.
  TargetNames& names = folders.names;
  if (plan.at != AtCopyPath::Nothing && !plan.renameError) {
    if (plan.at == AtCopyPath::OldFile) names.Erase(file.diskName);
    names.Set(*plan.newDisk, EntryKind::RegularFile);
  } else if (plan.at == AtCopyPath::Copy && !plan.renameOperation) {
    names.Set(file.diskName, EntryKind::RegularFile);  // a format operation keeps the copy
  }
  ctx.NameCounter = WrappingAdd(ctx.NameCounter, ctx.options.se1);
  return plan;
}

}  // namespace flarnom
