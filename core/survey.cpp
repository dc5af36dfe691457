#include "core/survey.h"

#include "core/texts.h"
#include "core/walk_context.h"
#include "platform/file_name_parts.h"

namespace flarnom {
namespace {

struct SurveyContext {
  WalkContext walk;
  ExtensionList& list;
  int32_t FileCount = 1;
};

// The walk of one folder, SurveyExtensions: lists it, then goes through its
// entries depth-first in listing order.
void SurveyExtensions(SurveyContext& ctx, const OpenFolder& folder, std::string_view path) {
  std::vector<FolderEntry> entries;
  if (!ListFolder(ctx.walk, folder, path, entries)) return;
  ctx.walk.sink.StepProgress();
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
      SubFolder sub = EnterSubFolder(ctx.walk, folder, entry, subPath, std::nullopt);
      if (sub.verdict == SubFolderVerdict::Walk) {
        OnPath onPath(ctx.walk, sub.stat.id);
        SurveyExtensions(ctx, sub.folder, subPath);
      }
      ctx.walk.sink.SetSourcePath(lastSourcePath);
      continue;
    }
    lastSourcePath = ChildPath(path, entry.name);
    const std::string key = ExtensionKey(entry.name);
    ctx.list.Add(key.empty() ? kNoExtensionText : std::string_view(key));
    ctx.walk.sink.SetFileCount(ctx.FileCount);
    ctx.FileCount = WrappingAdd(ctx.FileCount, 1);
    ctx.walk.CountFile();
    ctx.walk.sink.StepProgress();
    ctx.walk.sink.SetSourcePath(lastSourcePath);
  }
}

}  // namespace

bool NeedsSurvey(std::string_view trimmedSource, const ExtensionList& list) {
  return !trimmedSource.empty() && list.empty();
}

RunResult RunSurvey(std::string_view source, ExtensionList& list, ProgressSink& sink) {
  RunResult result;
  SurveyContext ctx{WalkContext(sink, result), list};
  list.Clear();
  sink.BeginProgress(kProgressMaximum);
  if (!source.empty()) {
    OpenFolder top;
    FolderStat stat;
    int error = ctx.walk.fs.OpenFolderPath(source, top);
    if (!error) error = ctx.walk.fs.StatFolder(top, stat);
    if (error) {
      ctx.walk.ReportError(FileOperation::EnterFolder, std::string(source), error);
    } else {
      OnPath onPath(ctx.walk, stat.id);
      SurveyExtensions(ctx, top, source);
    }
  }
  sink.EndProgress();
  list.TickAll(true);
  return result;
}

}  // namespace flarnom
