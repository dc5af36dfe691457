#include "core/walk_context.h"

#include <algorithm>

#include "platform/codec.h"

namespace flarnom {

void WalkContext::Report(FileOperation operation, std::string path, std::string reason) {
  result.failures.push_back({operation, std::move(path), std::move(reason)});
}

void WalkContext::ReportError(FileOperation operation, std::string path, int error) {
  Report(operation, std::move(path), FsReason(error));
}

bool WalkContext::StopRequested() {
  if (!sink.StopRequested()) return false;
  result.stopped = true;
  ended = true;
  return true;
}

bool ListFolder(WalkContext& ctx, const OpenFolder& folder, std::string_view path,
                std::vector<FolderEntry>& entries) {
  const int error = ctx.fs.List(folder, entries);
  if (error) ctx.ReportError(FileOperation::ListFolder, std::string(path), error);
  return error == 0 || !entries.empty();
}

void ReportUnconvertible(WalkContext& ctx, std::string_view folderPath, const FolderEntry& entry) {
  ctx.ReportError(FileOperation::Unconvertible, ChildPath(folderPath, EscapeBytes(entry.diskName)),
                  kUnconvertibleName);
}

void ReportFolderLink(WalkContext& ctx, std::string_view folderPath, const FolderEntry& entry) {
  ctx.Report(FileOperation::SkippedLink, ChildPath(folderPath, entry.name),
             "a symbolic link to a folder; links are not entered");
}

SubFolder EnterSubFolder(WalkContext& ctx, const OpenFolder& parent, const FolderEntry& entry,
                         std::string_view path, const std::optional<FolderId>& target) {
  SubFolder sub;
  int error = ctx.fs.OpenSubFolder(parent, entry.diskName, sub.folder);
  if (!error) error = ctx.fs.StatFolder(sub.folder, sub.stat);
  if (error) {
    ctx.ReportError(FileOperation::EnterFolder, std::string(path), error);
    sub.folder = OpenFolder();
    return sub;
  }
  if (target && sub.stat.id == *target) {
    ctx.Report(FileOperation::SkippedTarget, std::string(path),
               "the target folder is not walked as part of the source");
  } else if (std::find(ctx.pathFolders.begin(), ctx.pathFolders.end(), sub.stat.id) !=
             ctx.pathFolders.end()) {
    ctx.Report(FileOperation::SkippedLoop, std::string(path),
               "a folder on its own path; not walked again");
  } else {
    sub.verdict = SubFolderVerdict::Walk;
    return sub;
  }
  sub.verdict = SubFolderVerdict::Skipped;
  sub.folder = OpenFolder();
  return sub;
}

}  // namespace flarnom
