#include "core/file_plan.h"

#include <cerrno>

#include "core/operation_codes.h"
#include "core/pass_context.h"
#include "core/step_program.h"
#include "core/walk_context.h"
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
    notCopied = Reason{
        folders.names.inSource ? ReasonKind::TargetIsSourceFolder : ReasonKind::TargetFolderNotMade,
        0, std::string(folders.targetPath)};
    return AtCopyPath::Nothing;
  }
  const EntryKind kind = folders.names.KindOf(file.diskName);
  if (kind == EntryKind::RegularFile) return AtCopyPath::OldFile;
  if (kind == EntryKind::None) return AtCopyPath::Copy;
  notCopied = Reason{NotCopiedKind(kind), 0, ChildPath(folders.targetPath, file.name)};
  return AtCopyPath::Nothing;
}

// Whether a rename (or naming the copy) to `disk` is refused: a name the
// target's file system does not take; else it never replaces anything, and
// renaming a file to its own name does nothing (where case does not tell
// names apart, to its name in another case changes only the case).
int RenameRefusal(const FolderPair& folders, const FilePlan& plan,
                  const std::optional<std::string>& disk) {
  if (!disk) return kInvalidName;
  if (const int refusal = folders.names.rules.Refusal(*disk)) return refusal;
  // A change of case alone, unless the name in the new case is another file's.
  if (plan.at == AtCopyPath::OldFile && folders.names.SameName(*disk, plan.file->diskName)) {
    return folders.names.SharedByOthers(*disk) && *disk != plan.file->diskName ? EEXIST : 0;
  }
  return folders.names.KindOf(*disk) == EntryKind::None ? 0 : EEXIST;
}

// Where the file's own name is opened, for a format or field that reads it.
FolderRef FileFolderRef(const FolderPair& folders, const FolderEntry& file) {
  FolderRef ref = folders.source.Ref(folders.sourcePath);
  if (file.legacy) ref.fileDiskName = file.diskName;
  return ref;
}

// The disk form of a new name: a name read in a legacy encoding goes back in
// it, so that what an operation keeps stays byte for byte and no encoding is
// changed unasked; only 修复乱码文件名 writes UTF-8.
std::optional<std::string> NewDiskName(const PlanInputs& ctx, const FolderEntry& file,
                                       std::string_view newName) {
  const bool repairs =
      ctx.steps ? ctx.steps->program().RepairsNameEncoding() : RepairsNameEncoding(ctx.options);
  if (file.legacy && !repairs) {
    return ctx.fs.ToLegacyDiskName(newName);
  }
  return ctx.fs.ToDiskName(newName);
}

// The file's new name through the request's steps (or as named ahead); its
// place in the numbering moves on.
std::string StepsName(const PlanInputs& ctx, const FolderPair& folders, const FolderEntry& file,
                      const ReadAhead& read, SteppedName* named, std::string& missing) {
  const int64_t runIndex = (*ctx.runIndex)++;
  const int64_t folderIndex = (*ctx.folderIndex)++;
  const StepFile in =
      StepFileOf(folders, file, read, StepPlace{ctx.NameCounter, runIndex, folderIndex});
  if (ctx.record) ctx.record->Add(in);
  if (named) {
    missing = std::move(named->missing);
    if (named->pageError) throw *named->pageError;
    return std::move(named->name);
  }
  return ctx.steps->NewName(in, missing);
}

}  // namespace

StepFile StepFileOf(const FolderPair& folders, const FolderEntry& file, const ReadAhead& read,
                    const StepPlace& place) {
  StepFile in;
  in.facts = read.facts;
  in.photo = read.photo;
  in.name = file.TextToRename();
  in.diskName = file.diskName;
  in.folder = FileFolderRef(folders, file);
  in.counter = place.counter;
  in.runIndex = place.runIndex;
  in.folderIndex = place.folderIndex;
  return in;
}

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

// Collision handling: the copy is named straight by its new name, with the
// outcome it would have had if it had first been given the old name: with a
// rename operation, a new name that a file already has gets the counter, once,
// and so does the old name itself. Without a copy, the collision handling only
// decides the path shown.
FilePlan PlanFile(const PlanInputs& ctx, const FolderPair& folders, const FolderEntry& file,
                  std::optional<int> readRefusal, const ReadAhead& read, SteppedName* named) {
  FilePlan plan;
  plan.file = &file;
  plan.at = PlanCopy(folders, file, plan.notCopied);
  // In place the file is itself, under its own name.
  if (plan.at == AtCopyPath::OldFile && !folders.inPlace && folders.names.rules.caseInsensitive) {
    const std::string_view onDisk = folders.names.DiskNameOf(file.diskName);
    if (onDisk != file.diskName) plan.existingDisk = std::string(onDisk);
  }
  ctx.foresight.ForeseeCopy(folders, plan, readRefusal);
  try {
    plan.newName = ctx.steps ? StepsName(ctx, folders, file, read, named, plan.missingFields)
                             : TransformName(ctx.options, ctx.state, file.TextToRename(),
                                             ctx.NameCounter, FileFolderRef(folders, file));
  } catch (const PageReadError& error) {
    plan.unreadablePage = Reason{ReasonKind::PageUnreadableKeepsName, error.error(), error.path()};
  }
  plan.renameOperation = ctx.steps ? ctx.steps->program().Renames()
                                   : SelectRenameCode(ctx.options, ctx.state) <= RenameCodeCount;
  // A format that gives no new name (a file that is no web page, a page
  // without a title) leaves the name as it is: that is no failure.
  if (!plan.renameOperation && plan.newName.empty()) plan.newName = file.name;
  // A page that could not be read names nothing: the file keeps its name and
  // its failure is the page's, whatever the steps would have made without it.
  if (plan.unreadablePage) plan.newName = file.name;
  plan.newDisk = NewDiskName(ctx, file, plan.newName);
  // The window's operation gives a file its own name with the counter; a
  // step list that leaves a name as it was (a pattern that does not match)
  // keeps it, as a format does.
  const bool keepsOldName = plan.at != AtCopyPath::Nothing && plan.renameOperation &&
                            !plan.unreadablePage &&
                            (!ctx.steps || ctx.steps->program().NumbersUnchangedNames()) &&
                            plan.newDisk && *plan.newDisk == file.diskName;
  int error = plan.at == AtCopyPath::Nothing || keepsOldName
                  ? EEXIST
                  : RenameRefusal(folders, plan, plan.newDisk);
  if (error == EEXIST && plan.renameOperation && plan.newDisk &&
      (keepsOldName || folders.names.FileExists(*plan.newDisk))) {
    InsertCounter(plan.newName, ctx.NameCounter);  // the changed name is not tested again
    plan.counterAdded = true;
    plan.newDisk = NewDiskName(ctx, file, plan.newName);
    if (plan.at != AtCopyPath::Nothing) error = RenameRefusal(folders, plan, plan.newDisk);
  }
  plan.renameError = plan.at == AtCopyPath::Nothing ? 0 : error;
  // A name taken is met first; then a folder that may not be written.
  if (plan.at != AtCopyPath::Nothing && !plan.renameError) {
    plan.renameError = ctx.foresight.ForeseeRename(folders, plan);
  }

  // The target's names as the plan leaves them.
  TargetNames& names = folders.names;
  if (plan.at != AtCopyPath::Nothing && !plan.renameError) {
    if (plan.at == AtCopyPath::OldFile) {
      names.Renamed(file.diskName, *plan.newDisk, EntryKind::RegularFile);
    } else {
      names.Set(*plan.newDisk, EntryKind::RegularFile);
    }
  } else if (plan.at == AtCopyPath::Copy && !plan.renameOperation &&
             !names.rules.Refusal(file.diskName)) {
    names.Set(file.diskName, EntryKind::RegularFile);  // a format operation keeps the copy
  }
  ctx.NameCounter = WrappingAdd(ctx.NameCounter, ctx.options.se1);
  return plan;
}

}  // namespace flarnom
