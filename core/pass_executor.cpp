#include "core/pass_executor.h"

#include <cerrno>

#include "core/pass_context.h"
#include "core/sub_folder_feed.h"

namespace flarnom {

int DiskExecutor::MakeTopTarget(std::string_view path, int /*openError*/, OpenFolder& folder,
                                int& createdLevels) {
  int error = fs_.CreateFolderPath(path, &createdLevels);
  if (!error) error = fs_.OpenFolderPath(path, folder);
  return error;
}

int DiskExecutor::LockTarget(const OpenFolder& target) { return fs_.LockFolder(target); }

int DiskExecutor::MakeSubFolder(const FolderPair& parent, const std::string& diskName,
                                EntryKind /*kind*/, OpenFolder& folder, bool& created) {
  return fs_.MakeSubFolder(parent.target, diskName, folder, &created);
}

int DiskExecutor::GiveFolderMode(const OpenFolder& target, const OpenFolder& sourceParent,
                                 const std::string& diskName, const FolderStat* stat) {
  // A folder that could not be entered still passes its permission bits on.
  FolderStat own;
  if (!stat) {
    if (const int error = fs_.StatEntry(sourceParent, diskName, own)) return error;
    stat = &own;
  }
  return fs_.SetFolderMode(target, stat->mode);
}

int DiskExecutor::Name(const FolderPair& folders, const FilePlan& plan, UnnamedFile& copy,
                       DiskChange& change) {
  // A name the target's file system refuses is not tried: its driver's own
  // error would name the wrong thing.
  if (!plan.newDisk || IsNameRuleRefusal(plan.renameError) || plan.renameError == ENAMETOOLONG) {
    return plan.renameError;
  }
  const std::string& oldName = OldDiskName(plan);
  change.folder = folders.targetBelowTop;
  change.to = *plan.newDisk;
  if (plan.at == AtCopyPath::Copy) {
    change.kind = DiskChange::Kind::CopyMade;
    return fs_.NameCopy(copy, *plan.newDisk, &change.stamp);
  }
  change.kind = DiskChange::Kind::Renamed;
  change.from = oldName;
  const int error = fs_.RenameFile(folders.target, oldName, *plan.newDisk);
  // The file's identity, so that undo gives the old name back to this file only.
  if (!error) StampEntry(folders.target.fd(), plan.newDisk->c_str(), change.stamp);
  return error;
}

int DiskExecutor::KeepOldName(const FolderPair& folders, const FilePlan& plan, UnnamedFile& copy,
                              DiskChange& change) {
  if (const int refusal = folders.names.rules.Refusal(plan.file->diskName)) return refusal;
  change.kind = DiskChange::Kind::CopyMade;
  change.folder = folders.targetBelowTop;
  change.to = plan.file->diskName;
  return fs_.NameCopy(copy, plan.file->diskName, &change.stamp);
}

int DiskExecutor::RenameFolder(const FolderPair& parent, const std::string& from,
                               const std::string& to, DiskChange& change) {
  change.kind = DiskChange::Kind::FolderRenamed;
  change.folder = parent.targetBelowTop;
  change.from = from;
  change.to = to;
  const int error = fs_.RenameFile(parent.target, from, to);
  // Its identity, so that undo gives the old name back to this folder only.
  if (!error) StampEntry(parent.target.fd(), to.c_str(), change.stamp);
  return error;
}

int ForeseeingExecutor::KeepOldName(const FolderPair& folders, const FilePlan& plan, UnnamedFile&,
                                    DiskChange&) {
  return folders.names.rules.Refusal(plan.file->diskName);
}

// It would be made, empty, unless making it or then opening it fails.
int ForeseeingExecutor::MakeTopTarget(std::string_view path, int openError, OpenFolder& /*folder*/,
                                      int& /*createdLevels*/) {
  const int error = fs_.ForeseeFolderPath(path);
  return error ? error : openError != ENOENT ? openError : 0;
}

int ForeseeingExecutor::MakeSubFolder(const FolderPair& parent, const std::string& diskName,
                                      EntryKind kind, OpenFolder& folder, bool& created) {
  created = false;
  if (kind == EntryKind::Folder) return fs_.OpenSubFolder(parent.target, diskName, folder);
  // What opening it would meet, also where the plan put a file a moment ago.
  if (kind == EntryKind::Link) return kLinkInTheWay;
  if (kind != EntryKind::None) return ENOTDIR;
  created = true;
  return WriteRefusal(parent);
}

int ForeseeingExecutor::WriteRefusal(const FolderPair& folders) {
  if (!folders.names.writeRefusal) folders.names.writeRefusal = fs_.WriteRefusal(folders.target);
  return *folders.names.writeRefusal;
}

// What the copy would meet on disk beyond the names: a source that is no
// readable file, a target folder it may not write.
void ForeseeingExecutor::ForeseeCopy(const FolderPair& folders, FilePlan& plan,
                                     std::optional<int> readRefusal) {
  const int refusal = WriteRefusal(folders);
  if (plan.at != AtCopyPath::Copy) return;
  const FolderEntry& file = *plan.file;
  const bool listedRegular = file.isRegular && !file.isLink;
  // A link may lead to another file system: only the folder's own files are known readable.
  if (listedRegular && !readRefusal && folders.readsEveryFile) readRefusal = 0;
  const CopyError error = fs_.ForeseeCopy(folders.source, file.diskName, listedRegular,
                                          listedRegular ? readRefusal : std::nullopt, refusal);
  if (error.error) {
    plan.at = AtCopyPath::Nothing;
    plan.notCopied = CopyFailureReason(error, folders.targetPath);
  }
}

int ForeseeingExecutor::ForeseeRename(const FolderPair& folders, const FilePlan& plan) {
  const bool renamesOldFile =
      plan.at == AtCopyPath::OldFile && plan.newDisk && *plan.newDisk != OldDiskName(plan);
  return renamesOldFile ? WriteRefusal(folders) : 0;
}

// Asked here beside the listing rather than on the walk's thread, one file at a time.
void ForeseeingExecutor::AskReadsAhead(FileSystem& fs, ListedSubFolder& out) const {
  out.readsEveryFile = fs.ReadsEveryFileIn(out.sub.folder, out.sub.stat);
  if (out.readsEveryFile) return;
  out.readRefusals.assign(out.entries.size(), 0);
  for (std::size_t i = 0; i < out.entries.size(); ++i) {
    const FolderEntry& e = out.entries[i];
    if (e.convertible && e.isRegular && !e.isLink) {
      out.readRefusals[i] = fs.ReadRefusal(out.sub.folder, e.diskName);
    }
  }
}

}  // namespace flarnom
