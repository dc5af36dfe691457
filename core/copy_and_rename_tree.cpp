#include "core/pass_context.h"
#include "platform/file_name_parts.h"

namespace flarnom {
namespace {

// Files without an extension are always handled; the others when their key's entry is ticked.
bool IsSelected(const ExtensionList& list, std::string_view name) {
  const std::string key = ExtensionKey(name);
  if (key.empty()) return true;
  const long i = list.Find(key);
  return i >= 0 && list.at(static_cast<std::size_t>(i)).ticked;
}

void CopyAndRenameSubFolder(PassContext& ctx, const FolderPair& parent, const FolderEntry& entry) {
  const std::string sourcePath = ChildPath(parent.sourcePath, entry.name);
  SubFolder sub = EnterSubFolder(ctx.walk, parent.source, entry, sourcePath, ctx.target);
  if (sub.verdict == SubFolderVerdict::Skipped) return;

  const std::string targetPath = ChildPath(parent.targetPath, entry.name);
  OpenFolder target;
  bool created = false;
  if (!parent.target.valid()) {
    ctx.walk.Report(FileOperation::CreateFolder, targetPath,
                    "not made: the folder above it could not be made");
  } else if (const int error =
                 ctx.walk.fs.MakeSubFolder(parent.target, entry.diskName, target, &created)) {
    ctx.walk.ReportError(FileOperation::CreateFolder, targetPath, error);
  } else if (parent.made) {
    (*parent.made)[entry.diskName] = EntryKind::Folder;
  }
  MadeEntries made;
  if (sub.verdict == SubFolderVerdict::Walk) {
    std::vector<FolderEntry> entries;
    if (ListFolder(ctx.walk, sub.folder, sourcePath, entries)) {
      ctx.walk.sink.StepProgress();
      OnPath onPath(ctx.walk, sub.stat.id);
      CopyAndRenameEntries(ctx,
                           FolderPair{sub.folder, sourcePath, target, targetPath, parent.inPlace,
                                      created ? &made : nullptr},
                           entries);
    }
  }
  if (ctx.walk.ended || !target.valid()) return;
  // A folder that could not be entered still passes its permission bits on.
  if (sub.verdict == SubFolderVerdict::CannotEnter) {
    if (const int error = ctx.walk.fs.StatEntry(parent.source, entry.diskName, sub.stat)) {
      ctx.walk.ReportError(FileOperation::SetAttributes, targetPath, error);
      return;
    }
  }
  // Only now, so that a read-only folder has received its files first.
  if (const int error = ctx.walk.fs.SetFolderMode(target, sub.stat.mode)) {
    ctx.walk.ReportError(FileOperation::SetAttributes, targetPath, error);
  }
}

}  // namespace

void CopyAndRenameEntries(PassContext& ctx, const FolderPair& folders,
                          const std::vector<FolderEntry>& entries) {
  std::string lastTargetPath;  // Label8: empty until a file of this folder is handled
  std::string sourcePath;
  for (const FolderEntry& entry : entries) {
    if (ctx.walk.ended || ctx.walk.StopRequested()) return;
    if (!entry.convertible) {
      ReportUnconvertible(ctx.walk, folders.sourcePath, entry);
      continue;
    }
    if (entry.isFolder && entry.isLink) {
      ReportFolderLink(ctx.walk, folders.sourcePath, entry);
      continue;
    }
    if (entry.isFolder) {
      CopyAndRenameSubFolder(ctx, folders, entry);
      continue;
    }
    if (IsSelected(ctx.list, entry.name)) {
      HandleFile(ctx, folders, entry, lastTargetPath);
      if (ctx.walk.ended) return;  // an error ended the run inside the file's steps
    }
    sourcePath.assign(folders.sourcePath).append(1, '/').append(entry.name);
    ctx.walk.sink.SetSourcePath(sourcePath);
    ctx.walk.sink.SetTargetPath(lastTargetPath);
  }
}

}  // namespace flarnom
