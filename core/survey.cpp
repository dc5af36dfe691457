#include "core/survey.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/sub_folder_feed.h"
#include "core/text_hash.h"
#include "core/texts.h"
#include "core/walk_context.h"
#include "platform/file_name_parts.h"

namespace flarnom {
namespace {

// Sub-folders listed ahead of the walk for each worker.
constexpr std::size_t kListingsAheadPerWorker = 2;

struct SurveyContext {
  WalkContext walk;
  ExtensionList& list;
  WorkerPool& pool;
  int32_t FileCount = 1;
  // The extensions met so far as the names hold them ("" for none): a file
  // whose extension is among them adds nothing to the list.
  std::unordered_set<std::string, TextHash, std::equal_to<>> metExtensions;

  void AddExtensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::string_view raw =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    if (metExtensions.find(raw) != metExtensions.end()) return;
    metExtensions.emplace(raw);
    const std::string key = ExtensionKey(name);
    list.Add(key.empty() ? kNoExtensionText : std::string_view(key));
  }
};

// The walk of one listed folder, SurveyExtensions: its entries depth-first in
// listing order; its sub-folders are opened and listed ahead on the workers.
void SurveyExtensions(SurveyContext& ctx, const OpenFolder& folder, std::string_view path,
                      const std::vector<FolderEntry>& entries) {
  ctx.walk.observer.FolderListed();
  SubFolderFeed subFolders(
      ctx.pool, folder, entries,
      kListingsAheadPerWorker * static_cast<std::size_t>(ctx.pool.workers() - 1));
  std::string lastSourcePath;  // Label7 after a sub-folder's walk
  for (const FolderEntry& entry : entries) {
    if (ctx.walk.ended || ctx.walk.StopRequested()) return;
    if (!entry.convertible) {
      ReportUnconvertible(ctx.walk, path, entry);
      continue;
    }
    if (entry.isFolder && entry.isLink) {
      ReportFolderLink(ctx.walk, path, entry);
      continue;
    }
    if (entry.isFolder) {
      const std::string subPath = ChildPath(path, entry.name);
      ListedSubFolder& sub = subFolders.Take(ctx.walk.fs);
      JudgeSubFolder(ctx.walk, sub.openError, sub.sub, subPath, std::nullopt);
      if (sub.sub.verdict == SubFolderVerdict::Walk &&
          ListedFolder(ctx.walk, sub.listError, subPath, sub.entries)) {
        OnPath onPath(ctx.walk, sub.sub.stat.id);
        SurveyExtensions(ctx, sub.sub.folder, subPath, sub.entries);
      }
      subFolders.Next();
      ctx.walk.observer.FolderLeft(lastSourcePath);
      continue;
    }
    lastSourcePath.assign(path);  // in the same buffer each time: no allocation a file
    AppendChildPath(lastSourcePath, entry.name);
    ctx.AddExtensionOf(entry.name);
    const int32_t count = ctx.FileCount;
    ctx.FileCount = WrappingAdd(ctx.FileCount, 1);
    ctx.walk.CountFile();
    ctx.walk.observer.FileFinished(FileEvent{count, lastSourcePath, {}, true, {}, nullptr});
  }
}

}  // namespace

bool NeedsSurvey(std::string_view trimmedSource, const ExtensionList& list) {
  return !trimmedSource.empty() && list.empty();
}

RunResult RunSurvey(std::string_view source, ExtensionList& list, RunObserver& observer,
                    int workers) {
  RunResult result;
  WorkerPool pool(workers);
  SurveyContext ctx{WalkContext(observer, result), list, pool, 1, {}};
  // A level holds its folder and those listed ahead; the workers' own besides.
  ctx.walk.LimitDepth(2 + kListingsAheadPerWorker * static_cast<std::size_t>(pool.workers()),
                      kDescriptorsBesideTheWalk);
  list.Clear();
  observer.RunBegun(RunStage::Survey, kProgressMaximum);
  if (!source.empty()) {
    OpenFolder top;
    FolderStat stat;
    int error = ctx.walk.fs.OpenFolderPath(source, top);
    if (!error) error = ctx.walk.fs.StatFolder(top, stat);
    if (error) {
      ctx.walk.ReportError(FileOperation::EnterFolder, std::string(source), error);
    } else if (std::vector<FolderEntry> entries; ListFolder(ctx.walk, top, source, entries)) {
      OnPath onPath(ctx.walk, stat.id);
      SurveyExtensions(ctx, top, source, entries);
    }
  }
  observer.RunEnded(result);
  list.TickAll(true);
  return result;
}

}  // namespace flarnom
