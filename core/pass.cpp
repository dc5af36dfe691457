#include "core/pass.h"

#include "core/pass_context.h"

namespace flarnom {
namespace {

// The top folder's walk, CopyAndRenameTree(source, target): the target folder
// is made only once the source has been listed.
void CopyAndRenameTree(PassContext& ctx, std::string_view source, std::string_view target) {
  FileSystem& fs = ctx.walk.fs;
  OpenFolder top;
  FolderStat topStat;
  int error = fs.OpenFolderPath(source, top);
  if (!error) error = fs.StatFolder(top, topStat);
  if (error) {
    ctx.walk.ReportError(FileOperation::EnterFolder, std::string(source), error);
    return;
  }
  std::vector<FolderEntry> entries;
  if (!ListFolder(ctx.walk, top, source, entries)) return;
  ctx.walk.sink.StepProgress();

  OpenFolder targetFolder;
  FolderStat targetStat;
  int created = 0;
  error = fs.CreateFolderPath(target, created);
  if (!error) error = fs.OpenFolderPath(target, targetFolder);
  if (!error) error = fs.StatFolder(targetFolder, targetStat);
  if (error) {
    ctx.walk.ReportError(FileOperation::CreateFolder, std::string(target), error);
    targetFolder = OpenFolder();
  } else {
    ctx.target = targetStat.id;  // known only now that it exists
    ctx.log.TopFoldersOpened({topStat.id, targetStat.id, targetStat.id == topStat.id, created});
  }
  OnPath onPath(ctx.walk, topStat.id);
  CopyAndRenameEntries(ctx, FolderPair{top, source, targetFolder, target, {}}, entries);
}

}  // namespace

RunResult RunPass(std::string_view source, std::string_view target, const RenameOptions& options,
                  OperationState& state, const ExtensionList& list, ProgressSink& sink) {
  NullOperationLog log;
  return RunPassWithLog(source, target, options, state, list, sink, log);
}

RunResult RunPassWithLog(std::string_view source, std::string_view target,
                         const RenameOptions& options, OperationState& state,
                         const ExtensionList& list, ProgressSink& sink, OperationLog& log) {
  RunResult result;
  PassContext ctx{WalkContext(sink, result), options, state, list, log};
  sink.BeginProgress(kProgressMaximum);
  // RunRenamePass: nothing at all for an empty source.
  if (!source.empty()) CopyAndRenameTree(ctx, source, target);
  log.RunEnded(result.filesHandled, result.stopped);
  sink.EndProgress();
  return result;
}

}  // namespace flarnom
