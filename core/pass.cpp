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
  error = fs.CreateFolderPath(target);
  if (!error) error = fs.OpenFolderPath(target, targetFolder);
  if (!error) error = fs.StatFolder(targetFolder, targetStat);
  if (error) {
    ctx.walk.ReportError(FileOperation::CreateFolder, std::string(target), error);
    targetFolder = OpenFolder();
  } else {
    ctx.target = targetStat.id;  // known only now that it exists
  }
  OnPath onPath(ctx.walk, topStat.id);
  CopyAndRenameEntries(ctx, FolderPair{top, source, targetFolder, target}, entries);
}

}  // namespace

RunResult RunPass(std::string_view source, std::string_view target, const RenameOptions& options,
                  OperationState& state, const ExtensionList& list, ProgressSink& sink) {
  RunResult result;
  PassContext ctx{WalkContext(sink, result), options, state, list};
  sink.BeginProgress(kProgressMaximum);
  // RunRenamePass: nothing at all for an empty source.
  if (!source.empty()) CopyAndRenameTree(ctx, source, target);
  sink.EndProgress();
  return result;
}

}  // namespace flarnom
