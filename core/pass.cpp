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
  if (ctx.exec.LockTarget(target) == EWOULDBLOCK) {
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
  ctx.walk.observer.FolderListed();

  TargetNames names;
  int created = 0;
  if (targetExisted) {
    names.usable = true;
  } else {
    targetFolder = OpenFolder();
    error = ctx.exec.MakeTopTarget(target, openError, targetFolder, created);
    if (!error && targetFolder.valid()) error = fs.StatFolder(targetFolder, targetStat);
    if (error) {
      ctx.walk.ReportError(FileOperation::CreateFolder, std::string(target), error);
      targetFolder = OpenFolder();
    } else if (targetFolder.valid() &&
               !TakeTarget(ctx, top, topStat, targetFolder, targetStat, source, target)) {
      return;
    } else {
      names.usable = true;
    }
  }
  const bool inPlace = targetFolder.valid() && targetStat.id == topStat.id;
  // A dry run's target yet to be made takes the rules of the folder it would be made in.
  names.rules = targetFolder.valid() ? fs.RulesOf(targetFolder) : fs.RulesOfPath(target);
  if (targetFolder.valid()) {
    ctx.target = targetStat.id;  // known only now that it exists
    ctx.targetMount = targetStat.mountId;
    std::string_view tag;
    if (ctx.temporary && !inPlace) tag = ctx.temporary->tag;
    ctx.walk.observer.TopFoldersOpened({topStat.id, targetStat.id, inPlace, created, tag});
  }
  ctx.source = &top;
  ctx.sourceFolders.reset();
  OnPath onPath(ctx.walk, topStat.id);
  if (inPlace) {
    names.Fill(entries);  // in place the target's names are the source's listing
  } else if (targetExisted) {
    ReadTargetNames(ctx, targetFolder, target, {}, names);
  }
  const bool readsEveryFile = ctx.exec.ReadsEveryFileIn(top, topStat);
  CopyAndRenameEntries(
      ctx, FolderPair{top, source, targetFolder, target, inPlace, names, {}, readsEveryFile},
      entries);
  ctx.source = nullptr;
}

// Copies in flight and sub-folders listed ahead for each worker: enough that
// none waits while the walk names files, few enough that descriptors and
// memory stay small.
constexpr std::size_t kCopiesAheadPerWorker = 8;
constexpr std::size_t kListingsAheadPerWorker = 2;

// The walk with `Executor` doing (or foreseeing) each operation.
template <typename Executor>
RunResult Pass(const RunRequest& request, OperationState& state, RunObserver& observer,
               RunStage stage, const ResumePoint* resumes = nullptr,
               const std::vector<std::string>* earlierTags = nullptr) {
  RunResult result;
  WorkerPool pool(request.workers);  // a dry run makes no copies, but lists ahead on the workers
  AheadQueue<MadeCopy> copies(pool);
  Executor exec;
  PassContext ctx{
      WalkContext(observer, result), request.options, state, request.list, exec, pool, copies};
  // 修复乱码文件名 reads the names that are not UTF-8 in its own encoding.
  if (RepairsNameEncoding(request)) {
    ctx.walk.legacyCharset = request.options.sourceEncoding;
  }
  ctx.copiesAhead = kCopiesAheadPerWorker * static_cast<std::size_t>(pool.workers());
  ctx.listingsAhead = kListingsAheadPerWorker * static_cast<std::size_t>(pool.workers() - 1);
  // A level holds its source and target folders and the sub-folders listed
  // ahead; a copy in flight its source, the copy and the copy's lock.
  ctx.walk.LimitDepth(3 + ctx.listingsAhead, 3 * ctx.copiesAhead + kDescriptorsBesideTheWalk);
  std::optional<ResumeWalk> resume;
  if (resumes) ctx.resume = &resume.emplace(*resumes);
  std::optional<StepRunner> steps;
  if (request.steps) ctx.steps = &steps.emplace(*request.steps, request.fields.get());
  std::optional<StepRunners> runners;
  if (request.steps && pool.workers() > 1) {
    ctx.runners = &runners.emplace(*request.steps, request.fields.get());
  }
  std::optional<RecordedNames> recorded;  // after the runners: its pieces use them
  if (ctx.runners && request.namedBefore && request.steps->NamesFromTextAlone()) {
    ctx.recorded = &recorded.emplace(pool, *ctx.runners, request.namedBefore);
  }
  if (request.steps) ctx.record = request.namesSeen.get();
  // Only a dry run's: a pass does what the disk holds now, read afresh.
  if (!exec.MakesCopies()) ctx.listings = request.listings.get();
  // A random tag of this run's own for the copies' temporary names, which its
  // journal keeps before any copy is made.
  TemporaryNames temporary;
  if (exec.MakesCopies()) {
    temporary.tag = NewTemporaryTag();
    if (earlierTags) temporary.earlier = *earlierTags;
    ctx.temporary = &temporary;
  }
  observer.RunBegun(stage, kProgressMaximum);
  // RunRenamePass: nothing at all for an empty source.
  if (!request.source.empty()) CopyAndRenameTree(ctx, request.source, request.target);
  // A walk that met fewer files than the stopped run did has a source that changed.
  if (resume && !resume->AllMet() && !result.error && !result.stopped) {
    result.error = Reason{ReasonKind::ResumeTreeChanged, 0, request.source};
  }
  observer.RunEnded(result);
  return result;
}

}  // namespace

RunResult RunPass(const RunRequest& request, OperationState& state, RunObserver& observer) {
  return Pass<DiskExecutor>(request, state, observer, RunStage::Pass);
}

RunResult RunPassAfter(const RunRequest& request, OperationState& state, RunObserver& observer,
                       const std::vector<std::string>& earlierTags) {
  return Pass<DiskExecutor>(request, state, observer, RunStage::Pass, nullptr, &earlierTags);
}

RunResult ResumePass(const RunRequest& request, OperationState& state, RunObserver& observer,
                     const ResumePoint& resumes, const std::vector<std::string>& earlierTags) {
  return Pass<DiskExecutor>(request, state, observer, RunStage::Pass, &resumes, &earlierTags);
}

RunResult PlanPass(const RunRequest& request, OperationState& state, RunObserver& observer) {
  return Pass<ForeseeingExecutor>(request, state, observer, RunStage::Plan);
}

}  // namespace flarnom
