#include "core/walk_context.h"

#include <algorithm>

#include "platform/codec.h"

namespace flarnom {

void WalkContext::Report(FileOperation operation, std::string path, Reason reason) {
  result.failures.push_back({operation, std::move(path), std::move(reason)});
  observer.Reported(result.failures.back());
}

void WalkContext::ReportError(FileOperation operation, std::string path, int error) {
  Report(operation, std::move(path), SystemReason(error));
}

bool WalkContext::StopRequested() {
  if (!observer.StopRequested()) return false;
  result.stopped = true;
  ended = true;
  return true;
}

bool ListFolder(WalkContext& ctx, const OpenFolder& folder, std::string_view path,
                std::vector<FolderEntry>& entries) {
  return ListedFolder(ctx, ctx.fs.List(folder, entries), path, entries);
}

bool ListedFolder(WalkContext& ctx, int error, std::string_view path,
                  const std::vector<FolderEntry>& entries) {
  if (error) ctx.ReportError(FileOperation::ListFolder, std::string(path), error);
  return error == 0 || !entries.empty();
}

void ReportUnconvertible(WalkContext& ctx, std::string_view folderPath, const FolderEntry& entry) {
  ctx.ReportError(FileOperation::Unconvertible, ChildPath(folderPath, EscapeBytes(entry.diskName)),
                  kUnconvertibleName);
}

void ReportFolderLink(WalkContext& ctx, std::string_view folderPath, const FolderEntry& entry) {
  ctx.Report(FileOperation::SkippedLink, ChildPath(folderPath, entry.name),
             Reason{ReasonKind::FolderLinkNotEntered});
}

SubFolder EnterSubFolder(WalkContext& ctx, const OpenFolder& parent, const FolderEntry& entry,
                         std::string_view path, const std::optional<FolderId>& target) {
  SubFolder sub;
  const int error = OpenForWalk(ctx.fs, parent, entry, sub);
  JudgeSubFolder(ctx, error, sub, path, target);
  return sub;
}

int OpenForWalk(FileSystem& fs, const OpenFolder& parent, const FolderEntry& entry,
                SubFolder& sub) {
  int error = fs.OpenSubFolder(parent, entry.diskName, sub.folder);
  if (!error) error = fs.StatFolder(sub.folder, sub.stat);
  return error;
}

void JudgeSubFolder(WalkContext& ctx, int openError, SubFolder& sub, std::string_view path,
                    const std::optional<FolderId>& target) {
  if (openError) {
    ctx.ReportError(FileOperation::EnterFolder, std::string(path), openError);
    sub.verdict = SubFolderVerdict::CannotEnter;
    sub.folder = OpenFolder();
    return;
  }
  if (target && sub.stat.id == *target) {
    ctx.Report(FileOperation::SkippedTarget, std::string(path),
               Reason{ReasonKind::TargetNotWalked});
  } else if (std::find(ctx.pathFolders.begin(), ctx.pathFolders.end(), sub.stat.id) !=
             ctx.pathFolders.end()) {
    ctx.Report(FileOperation::SkippedLoop, std::string(path), Reason{ReasonKind::FolderOnOwnPath});
  } else {
    sub.verdict = SubFolderVerdict::Walk;
    return;
  }
  sub.verdict = SubFolderVerdict::Skipped;
  sub.folder = OpenFolder();
}

}  // namespace flarnom
