#include "core/pass.h"

#include <cerrno>

#include "core/pass_context.h"

namespace flarnom {
namespace {

// Ends the run before anything is written when the target folder cannot take
// it: the source lies inside it (its copies would be walked as source), or
// another run is writing into it. Else this run holds the target's lock.
bool TakeTarget(PassContext& ctx, const OpenFolder& top, const FolderStat& topStat,
                const OpenFolder& target, const FolderStat& targetStat, std::string_view source,
                std::string_view targetPath) {
  FileSystem& fs = ctx.walk.fs;
  bool inside = false;
  // When it cannot be told (a parent that cannot be searched), the walk's own check remains.
  if (targetStat.id != topStat.id && fs.LiesInside(top, targetStat.id, inside) == 0 && inside) {
    ctx.walk.result.error =
        Reason{ReasonKind::SourceInsideTarget, 0, std::string(source), std::string(targetPath)};
    return false;
  }
  // A file system without locks (EOPNOTSUPP, ENOLCK) is used unlocked. A dry
  // run changes nothing, so it takes no lock.
  if (!ctx.dryRun && fs.LockFolder(target) == EWOULDBLOCK) {
    ctx.walk.result.error = Reason{ReasonKind::TargetBusy, 0, std::string(targetPath)};
    return false;
  }
  return true;
}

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
  OpenFolder targetFolder;
  FolderStat targetStat;
  const int openError = fs.OpenFolderPath(target, targetFolder);
  const bool targetExisted = openError == 0 && fs.StatFolder(targetFolder, targetStat) == 0;
  if (targetExisted && !TakeTarget(ctx, top, topStat, targetFolder, targetStat, source, target)) {
    return;
  }
  std::vector<FolderEntry> entries;
  if (!ListFolder(ctx.walk, top, source, entries)) return;
  ctx.walk.sink.StepProgress();

  TargetNames names;
  int created = 0;
  if (targetExisted) {
    names.usable = true;
    if (targetStat.id != topStat.id) ReadTargetNames(ctx, targetFolder, target, names);
  } else if (ctx.dryRun) {
    // It would be made, empty, unless making it or then opening it fails.
    error = fs.ForeseeFolderPath(target);
    if (!error && openError != ENOENT) error = openError;
    if (error) {
      ctx.walk.ReportError(FileOperation::CreateFolder, std::string(target), error);
    } else {
      names.usable = true;
    }
  } else {
    error = fs.CreateFolderPath(target, &created);
    if (!error) error = fs.OpenFolderPath(target, targetFolder);
    if (!error) error = fs.StatFolder(targetFolder, targetStat);
    if (error) {
      ctx.walk.ReportError(FileOperation::CreateFolder, std::string(target), error);
      targetFolder = OpenFolder();
    } else if (!TakeTarget(ctx, top, topStat, targetFolder, targetStat, source, target)) {
      return;
    } else {
      names.usable = true;
    }
  }
  const bool inPlace = targetFolder.valid() && targetStat.id == topStat.id;
  if (targetFolder.valid()) {
    ctx.target = targetStat.id;  // known only now that it exists
    ctx.log.TopFoldersOpened({topStat.id, targetStat.id, inPlace, created});
  }
  OnPath onPath(ctx.walk, topStat.id);
  if (inPlace) names.Fill(entries);  // in place the target's names are the source's listing
  const bool readsEveryFile = ctx.dryRun && fs.ReadsEveryFileIn(top, topStat);
  CopyAndRenameEntries(
      ctx, FolderPair{top, source, targetFolder, target, inPlace, names, {}, readsEveryFile},
      entries);
}

// Copies in flight and sub-folders listed ahead for each worker: enough that
// none waits while the walk names files, few enough that descriptors and
// memory stay small.
constexpr std::size_t kCopiesAheadPerWorker = 8;
constexpr std::size_t kListingsAheadPerWorker = 2;

RunResult Pass(std::string_view source, std::string_view target, const RenameOptions& options,
               OperationState& state, const ExtensionList& list, ProgressSink& sink, bool dryRun,
               OperationLog& log, int workers) {
  RunResult result;
  WorkerPool pool(workers);  // a dry run makes no copies, but lists ahead on the workers
  AheadQueue<MadeCopy> copies(pool);
  PassContext ctx{WalkContext(sink, result), options, state, list, log, pool, copies};
  ctx.copiesAhead = kCopiesAheadPerWorker * static_cast<std::size_t>(pool.workers());
  ctx.listingsAhead = kListingsAheadPerWorker * static_cast<std::size_t>(pool.workers() - 1);
  ctx.dryRun = dryRun;
  sink.BeginProgress(kProgressMaximum);
  // RunRenamePass: nothing at all for an empty source.
  if (!source.empty()) CopyAndRenameTree(ctx, source, target);
  log.RunEnded(result.filesHandled, result.stopped);
  sink.EndProgress();
  return result;
}

}  // namespace

RunResult RunPass(std::string_view source, std::string_view target, const RenameOptions& options,
                  OperationState& state, const ExtensionList& list, ProgressSink& sink) {
  return RunPassOnWorkers(source, target, options, state, list, sink, DefaultWorkerCount());
}

RunResult RunPassOnWorkers(std::string_view source, std::string_view target,
                           const RenameOptions& options, OperationState& state,
                           const ExtensionList& list, ProgressSink& sink, int workers) {
  NullOperationLog log;
  return Pass(source, target, options, state, list, sink, false, log, workers);
}

RunResult PlanPass(std::string_view source, std::string_view target, const RenameOptions& options,
                   OperationState& state, const ExtensionList& list, ProgressSink& sink) {
  return PlanPassOnWorkers(source, target, options, state, list, sink, DefaultWorkerCount());
}

RunResult PlanPassOnWorkers(std::string_view source, std::string_view target,
                            const RenameOptions& options, OperationState& state,
                            const ExtensionList& list, ProgressSink& sink, int workers) {
  NullOperationLog log;
  return Pass(source, target, options, state, list, sink, true, log, workers);
}

RunResult RunPassWithLog(std::string_view source, std::string_view target,
                         const RenameOptions& options, OperationState& state,
                         const ExtensionList& list, ProgressSink& sink, OperationLog& log,
                         int workers) {
  return Pass(source, target, options, state, list, sink, false, log, workers);
}

}  // namespace flarnom
