/*
 * Records what a folder walk meets and decides whether it may go into a sub-folder. ListedFolder
 * and JudgeSubFolder take the error code of a listing or opening done beforehand, possibly on
 * another thread, and turn it into a report and a decision. Both work on the shared WalkContext:
 * reports go to its result and observer, while pathFolders gives the current depth and the folders
 * a loop would lead back to. LimitDepth has to be called before the walk for the open-file limit
 * to bound that depth.
 */
#include "core/walk_context.h"

#include <algorithm>

#include "platform/codec.h"
#include "platform/legacy_names.h"

namespace flarnom {

void WalkContext::Report(FileOperation operation, std::string path, Reason reason) {
  result.failures.push_back({operation, std::move(path), std::move(reason)});
  // The observer is given the stored failure, as `path` and `reason` have been moved from by now.
  observer.Reported(result.failures.back());
}

void WalkContext::ReportError(FileOperation operation, std::string path, int error) {
  Report(operation, std::move(path), SystemReason(error));
}

bool WalkContext::StopRequested() {
  if (!observer.StopRequested()) return false;
  result.stopped = true;
  // Lets the outer levels of a recursive walk end too, without asking the observer again.
  ended = true;
  return true;
}

bool ListFolder(WalkContext& ctx, const OpenFolder& folder, std::string_view path,
                std::vector<FolderEntry>& entries) {
  const int error = ctx.fs.List(folder, entries);
  // Done even after an error, since the entries read before it may still be walked.
  ReadLegacyNames(ctx, entries);
  return ListedFolder(ctx, error, path, entries);
}

void ReadLegacyNames(const WalkContext& ctx, std::vector<FolderEntry>& entries) {
  if (!ctx.legacyCharset.empty()) RereadLegacyNames(entries, ctx.legacyCharset);
}

bool ListedFolder(WalkContext& ctx, int error, std::string_view path,
                  const std::vector<FolderEntry>& entries) {
  if (error) ctx.ReportError(FileOperation::ListFolder, std::string(path), error);
  // A listing that broke off part way is walked as far as it got; an empty folder listed without
  // error also gives true.
  return error == 0 || !entries.empty();
}

void ReportUnconvertible(WalkContext& ctx, std::string_view folderPath, const FolderEntry& entry) {
  std::string path = ChildPath(folderPath, EscapeBytes(entry.diskName));
  if (ctx.legacyCharset.empty()) {
    ctx.ReportError(FileOperation::Unconvertible, std::move(path), kUnconvertibleName);
  } else {
    ctx.Report(FileOperation::Unconvertible, std::move(path),
               Reason{ReasonKind::NameNotInEncoding, 0, ctx.legacyCharset});
  }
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

void WalkContext::LimitDepth(std::size_t perLevel, std::size_t reserved) {
  // Compared first because the unsigned subtraction would wrap for a small limit. With a limit of
  // 1024, 32 reserved and 10 a level, (1024 - 32) / 10 gives 99 levels; a limit of 42 or less
  // gives 1, the top folder alone.
  deepestByFiles = openFileLimit > reserved + perLevel ? (openFileLimit - reserved) / perLevel : 1;
}

namespace {

// The stack a walk keeps free below its deepest level, for a file's own
// steps there (a conversion, a page read, the journal) and a sanitizer's
// larger frames.
constexpr std::size_t kStackKeptFree = 512 * 1024;

// Why the walk does not go a level deeper than the folders on its path.
std::optional<Reason> TooDeep(const WalkContext& ctx) {
  const std::string levels = std::to_string(ctx.pathFolders.size());
  if (ctx.pathFolders.size() >= ctx.deepestByFiles) {
    return Reason{ReasonKind::FolderTooDeepForFiles, 0, std::to_string(ctx.openFileLimit), levels};
  }
  if (ctx.stack.Left() < kStackKeptFree) return Reason{ReasonKind::FolderTooDeep, 0, {}, levels};
  return std::nullopt;
}

}  // namespace

void JudgeSubFolder(WalkContext& ctx, int openError, SubFolder& sub, std::string_view path,
                    const std::optional<FolderId>& target) {
  std::optional<Reason> tooDeep;
  // An opening error comes first: `sub.stat` may not be filled then, so no identity is compared.
  if (openError || (tooDeep = TooDeep(ctx))) {
    ctx.Report(FileOperation::EnterFolder, std::string(path),
               openError ? SystemReason(openError) : *tooDeep);
    sub.verdict = SubFolderVerdict::CannotEnter;
    sub.folder = OpenFolder();
    return;
  }
  // Folders are compared by identity, not by path, so one reached by another route is still
  // recognised.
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
