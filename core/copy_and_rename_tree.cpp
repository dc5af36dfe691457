#include <algorithm>
#include <cerrno>

#include "core/numbering_order.h"
#include "core/pass_context.h"
#include "core/sub_folder_feed.h"
#include "core/texts.h"
#include "platform/file_name_parts.h"
#include "platform/fs_error.h"

namespace flarnom {
namespace {

// A file is handled when its key's entry is ticked. Files without an
// extension go by the 无扩展名 entry, and are handled when the list has none.
// The key is the one the survey listed, which read names in GB18030.
bool IsSelected(const ExtensionList& list, const FolderEntry& entry) {
  if (list.empty() && list.ticksUnlisted()) return true;  // every file: no key to make
  const std::string key =
      ExtensionKey(entry.listedAsGb18030 ? std::string_view(entry.diskName) : entry.name);
  const long i = list.Find(key.empty() ? kNoExtensionText : std::string_view(key));
  if (i >= 0) return list.at(static_cast<std::size_t>(i)).ticked;
  return key.empty() || list.ticksUnlisted();
}

// The name on disk of the target folder that mirrors the source folder
// `entry`: its own, or its repaired name when the run repairs it.
std::string TargetFolderName(PassContext& ctx, const FolderEntry& entry) {
  if ((!entry.legacy && entry.repairedName.empty()) || ctx.walk.legacyCharset.empty()) {
    return entry.diskName;
  }
  return ctx.walk.fs.ToDiskName(entry.TextToRename()).value_or(entry.diskName);
}

// Why a copy run cannot mirror `entry`, one of `siblings`, under its repaired
// name `repaired`: the target's file system refuses it, a file has it, or
// another entry of the source folder goes there, by its own name or as a
// folder by its repaired one (their contents would mix). A folder that was
// there takes the copies, as with any folder.
int RepairedFolderRefusal(PassContext& ctx, const FolderPair& parent, const FolderEntry& entry,
                          const std::string& repaired, const std::vector<FolderEntry>& siblings) {
  if (const int refusal = parent.names.rules.Refusal(repaired)) return refusal;
  const EntryKind there = parent.names.KindOf(repaired);
  if (there != EntryKind::None && there != EntryKind::Folder) return EEXIST;
  const bool taken = std::any_of(siblings.begin(), siblings.end(), [&](const FolderEntry& e) {
    if (&e == &entry) return false;
    if (parent.names.rules.SameName(e.diskName, repaired)) return true;
    return e.isFolder && parent.names.rules.SameName(TargetFolderName(ctx, e), repaired);
  });
  return taken ? EEXIST : 0;
}

// A failure of a folder's new name at `path` (the target's folder), as an
// event of its own for the source folder `sourcePath`: the previews list it.
void ReportFolderKeepsName(PassContext& ctx, const FolderEntry& entry,
                           const std::string& sourcePath, const std::string& path, int error) {
  ctx.walk.Report(FileOperation::Rename, path,
                  Reason{ReasonKind::RenameFailedKeepsName, error, entry.TextToRename()});
  FileEvent event{
      0,
      sourcePath,
      path,
      true,
      FileRecord{sourcePath, "", &ctx.walk.result.failures.back().reason, FileOutcome::Failed},
      nullptr};
  event.folder = true;
  ctx.walk.observer.FileFinished(event);
}

// The target folder's name in a copy run: the repaired one unless it is
// refused; then the folder keeps its own name, as a file's copy does.
std::string MirroredFolderName(PassContext& ctx, const FolderPair& parent, const FolderEntry& entry,
                               const std::vector<FolderEntry>& siblings,
                               const std::string& sourcePath, const std::string& targetPath) {
  std::string name = TargetFolderName(ctx, entry);
  if (name == entry.diskName || !parent.names.usable) return name;
  if (const int error = RepairedFolderRefusal(ctx, parent, entry, name, siblings)) {
    ReportFolderKeepsName(ctx, entry, sourcePath, targetPath, error);
    return entry.diskName;
  }
  return name;
}

// The target sub-folder: made (or by a dry run, found or foreseen as made)
// unless a folder of that name is there; its names read unless it is new.
// Whether the target folder `folder`, which was there, is a folder of the
// source. The target is never walked as source, but a mount in the target can
// lead back into it; copies and renames there would change it. The folder it
// mirrors (`sourceId`, when it was entered) and those on its path are known;
// any other is looked for only behind a mount the top target is not on.
bool IsSourceFolder(PassContext& ctx, const OpenFolder& folder,
                    const std::optional<FolderId>& sourceId) {
  FolderStat stat;
  if (!folder.valid() || ctx.walk.fs.StatFolder(folder, stat) != 0) return false;
  const std::vector<FolderId>& path = ctx.walk.pathFolders;
  if (stat.id == sourceId || std::find(path.begin(), path.end(), stat.id) != path.end()) {
    return true;
  }
  // Without mounts told, a folder on the source's device might be one.
  const bool behindMount = stat.mountId != 0 ? stat.mountId != ctx.targetMount
                                             : !path.empty() && stat.id.device == path[0].device;
  if (!behindMount || !ctx.source) return false;
  if (!ctx.sourceFolders) {
    ctx.sourceFolders = FolderIdsBelow(*ctx.source, ctx.target, ctx.walk.deepestByFiles);
  }
  return ctx.sourceFolders->Contains(stat.id);
}

// `made`: whether this run (or the stopped run it goes on from) made it.
// `sourceId`: the source folder it mirrors, when it could be entered.
void MakeTargetSubFolder(PassContext& ctx, const FolderPair& parent, const std::string& diskName,
                         const std::string& targetPath, std::string_view belowTop,
                         const std::optional<FolderId>& sourceId, OpenFolder& target,
                         TargetNames& names, bool& made) {
  if (!parent.names.usable) {
    names.inSource = parent.names.inSource;
    ctx.walk.Report(FileOperation::CreateFolder, targetPath,
                    names.inSource ? Reason{ReasonKind::TargetIsSourceFolder, 0, targetPath}
                                   : Reason{ReasonKind::ParentFolderNotMade});
    return;
  }
  // A name the target's file system does not take is not tried: its driver's error would mislead.
  if (const int refusal = parent.names.rules.Refusal(diskName)) {
    ctx.walk.ReportError(FileOperation::CreateFolder, targetPath, refusal);
    return;
  }
  bool created = false;
  const int error =
      ctx.exec.MakeSubFolder(parent, diskName, parent.names.KindOf(diskName), target, created);
  if (error) {
    ctx.walk.ReportError(FileOperation::CreateFolder, targetPath, error);
    target = OpenFolder();
    return;
  }
  parent.names.Set(diskName, EntryKind::Folder);
  if (!created && IsSourceFolder(ctx, target, sourceId)) {
    ctx.walk.Report(FileOperation::CreateFolder, targetPath,
                    Reason{ReasonKind::TargetIsSourceFolder, 0, targetPath});
    target = OpenFolder();
    names.inSource = true;
    return;
  }
  made = created || (ctx.resume && ctx.resume->MadeFolder(belowTop));
  // One the stopped run made may have been swapped since by whoever may
  // write the target: another user's is not the run's to fill.
  if (!created && made && !ctx.walk.fs.IsOwnFolder(target)) {
    ctx.walk.ReportError(FileOperation::CreateFolder, targetPath, kNotOurs);
    target = OpenFolder();
    made = false;
    return;
  }
  names.usable = true;
  if (created && target.valid()) ctx.walk.observer.FolderMade(belowTop);
  // A folder made takes its parent's rules; one that was there may be
  // another file system's, or fold case where its parent does not.
  names.rules = created ? parent.names.rules : ctx.walk.fs.RulesOf(target);
  if (!created) ReadTargetNames(ctx, target, targetPath, belowTop, names);
}

// In place, 修复乱码文件名 renames the folder `entry` of `parent` to its
// repaired name `to` once its contents are done, replacing nothing; the event
// tells the journal, which undo reads.
void RenameRepairedFolder(PassContext& ctx, const FolderPair& parent, const FolderEntry& entry,
                          const std::string& to, const std::string& path,
                          const std::string& newPath) {
  int error = parent.names.rules.Refusal(to);
  if (!error && parent.names.KindOf(to) != EntryKind::None) error = EEXIST;
  DiskChange change;
  if (!error) error = ctx.exec.RenameFolder(parent, entry.diskName, to, change);
  if (error) {
    ReportFolderKeepsName(ctx, entry, path, path, error);
    return;
  }
  parent.names.Erase(entry.diskName);
  parent.names.Set(to, EntryKind::Folder);
  change.sourceName = entry.diskName;
  FileEvent event{0,
                  path,
                  newPath,
                  true,
                  FileRecord{path, newPath, nullptr, FileOutcome::Renamed},
                  change.to.empty() ? nullptr : &change};
  event.folder = true;
  ctx.walk.observer.FileFinished(event);
}

// `listed` is the sub-folder `entry` as the workers opened and listed it.
void CopyAndRenameSubFolder(PassContext& ctx, const FolderPair& parent, const FolderEntry& entry,
                            const std::vector<FolderEntry>& siblings, ListedSubFolder& listed) {
  const std::string sourcePath = ChildPath(parent.sourcePath, entry.name);
  SubFolder& sub = listed.sub;
  JudgeSubFolder(ctx.walk, listed.openError, sub, sourcePath, ctx.target);
  if (sub.verdict == SubFolderVerdict::Skipped) return;

  const std::string targetPath = ChildPath(parent.targetPath, entry.TextToRename());
  // A copy run mirrors a folder whose name is repaired under its new name; in
  // place it is renamed once its contents are done.
  const std::string targetDisk =
      parent.inPlace ? TargetFolderName(ctx, entry)
                     : MirroredFolderName(ctx, parent, entry, siblings, sourcePath, targetPath);
  const std::string belowTop =
      JoinPath(parent.targetBelowTop, parent.inPlace ? entry.diskName : targetDisk);
  OpenFolder made;
  TargetNames names;
  bool ownFolder = false;  // made by the run: it takes the source folder's bits
  // (in place the target is the source folder, which has them)
  if (parent.inPlace) {
    // In place the target sub-folder is the source's own, open for its walk:
    // nothing to make, and what renaming in it meets is found in it.
    names.usable = true;
    names.rules = ctx.walk.fs.RulesOf(sub.folder);
    parent.names.Set(entry.diskName, EntryKind::Folder);
  } else {
    const std::optional<FolderId> sourceId =
        sub.verdict == SubFolderVerdict::Walk ? std::optional<FolderId>(sub.stat.id) : std::nullopt;
    MakeTargetSubFolder(ctx, parent, targetDisk, targetPath, belowTop, sourceId, made, names,
                        ownFolder);
  }
  const OpenFolder& target = parent.inPlace ? sub.folder : made;
  if (sub.verdict == SubFolderVerdict::Walk) {
    std::vector<FolderEntry>& entries = listed.entries;
    ReadLegacyNames(ctx.walk, entries);
    if (ListedFolder(ctx.walk, listed.listError, sourcePath, entries)) {
      ctx.walk.observer.FolderListed();
      if (parent.inPlace) names.Fill(entries);  // in place the target is this folder
      OnPath onPath(ctx.walk, sub.stat.id);
      CopyAndRenameEntries(
          ctx,
          FolderPair{sub.folder, sourcePath, target, targetPath, parent.inPlace, names, belowTop,
                     listed.readsEveryFile, listed.readRefusals, listed.facts},
          entries);
    }
    if (parent.inPlace && targetDisk != entry.diskName && !ctx.walk.ended) {
      RenameRepairedFolder(ctx, parent, entry, targetDisk, sourcePath, targetPath);
    }
  }
  // Even when the run has ended early: a folder the run made gets its final
  // bits; only now, so that a read-only folder has received its files first.
  // One that was there keeps its own: the user's private folder is not opened
  // to everyone because the source folder was (a USB stick, a share).
  // A file system that keeps no permission bits (FAT, exFAT) has none to give.
  if (!ownFolder || !target.valid() || !names.rules.keepsPermissions) return;
  const bool entered = sub.verdict != SubFolderVerdict::CannotEnter;
  if (const int error = ctx.exec.GiveFolderMode(target, parent.source, entry.diskName,
                                                entered ? &sub.stat : nullptr)) {
    ctx.walk.ReportError(FileOperation::SetAttributes, targetPath, error);
  }
}

// Going on from a stopped run: a planned file it did is marked done. False
// when it did something else with the file: the run ends before doing any
// (the files the stopped run did come first in the walk).
bool PassOverIfDone(PassContext& ctx, const FolderPair& folders, FilePlan& plan) {
  const std::string& name = plan.file->diskName;
  switch (ctx.resume->Next(JoinPath(folders.targetBelowTop, name), folders.targetBelowTop, plan)) {
    case ResumeWalk::Verdict::DoNow: return true;
    case ResumeWalk::Verdict::DoneThen: plan.doneBefore = true; return true;
    case ResumeWalk::Verdict::Disagrees: break;
  }
  ctx.walk.result.error =
      Reason{ReasonKind::ResumeTreeChanged, 0, ChildPath(folders.sourcePath, plan.file->name)};
  ctx.walk.ended = true;
  return false;
}

// Queues the copies of a run of planned files in plan order, a few ahead of
// the walk, so that workers make them while the walk names the earlier ones.
// Whatever was not taken is dropped when the walk leaves the files early.
class CopyFeed {
 public:
  CopyFeed(PassContext& ctx, const FolderPair& folders) : ctx_(ctx), folders_(folders) {}
  ~CopyFeed() { ctx_.copies.Clear(); }
  CopyFeed(const CopyFeed&) = delete;
  CopyFeed& operator=(const CopyFeed&) = delete;

  void Start(const std::vector<FilePlan>& plans) {
    next_ = plans.begin();
    end_ = plans.end();
    TopUp();
  }
  void TopUp() {
    // Copies dropped to make one again alone are queued again, in plan order.
    for (std::size_t dropped = ctx_.copies.TakeDropped(); dropped > 0;) {
      --next_;
      if (MakesCopy(ctx_, *next_)) --dropped;
    }
    for (; next_ != end_ && ctx_.copies.size() < ctx_.copiesAhead; ++next_) {
      if (!MakesCopy(ctx_, *next_)) continue;
      if (!announced_) {
        // Journaled before a copy can leave a temporary name there.
        ctx_.walk.observer.CopiesInto(folders_.targetBelowTop);
        announced_ = true;
      }
      const FolderEntry& file = *next_->file;
      ctx_.copies.Push(
          [&from = folders_.source, &name = file.diskName, &to = folders_.target,
           names = ctx_.temporary,
           known = CopyKnowledge{file.isRegular && !file.isLink}](FileSystem& fs, MadeCopy& made) {
            made.error = fs.CopyFile(from, name, to, made.file, names, known);
          });
    }
  }

 private:
  PassContext& ctx_;
  const FolderPair& folders_;
  std::vector<FilePlan>::const_iterator next_, end_;
  bool announced_ = false;  // CopiesInto told for this folder
};

// Names the batch's `handled` files through the steps on the workers, into
// `named` (by place in `handled`), at the places PlanFile will give them;
// leaves `named` empty when the files are better named in turn.
template <typename EntryAt, typename ReadAt>
void NameBatchAhead(PassContext& ctx, const FolderPair& folders, const PlanInputs& plan,
                    const std::vector<std::size_t>& handled, const EntryAt& entryAt,
                    const ReadAt& readAt, std::vector<SteppedName>& named) {
  named.clear();
  const bool recorded = ctx.recorded && ctx.recorded->active();
  if (!ctx.runners || handled.empty() ||
      (!recorded && !WorthNamingAhead(ctx.pool, handled.size()))) {
    return;
  }
  std::vector<StepFile> files;
  files.reserve(handled.size());
  StepPlace place{plan.NameCounter, *plan.runIndex, *plan.folderIndex};
  for (const std::size_t i : handled) {
    files.push_back(StepFileOf(folders, entryAt(i), readAt(i), place));
    place.counter = WrappingAdd(place.counter, plan.options.se1);  // as PlanFile moves it on
    ++place.runIndex;
    ++place.folderIndex;
  }
  named.resize(files.size());
  // The names an earlier walk's record made ahead, as far as this walk meets its files.
  std::size_t k = 0;
  for (; recorded && k < files.size(); ++k) {
    SteppedName* made = ctx.recorded->Next(files[k], ctx.walk.fs);
    if (!made) break;
    named[k] = std::move(*made);
  }
  if (k < files.size()) {
    NameAhead(ctx.pool, ctx.walk.fs, *ctx.runners, std::span<const StepFile>(files).subspan(k),
              std::span<SteppedName>(named).subspan(k));
  }
}

}  // namespace

void ReadTargetNames(PassContext& ctx, const OpenFolder& folder, std::string_view path,
                     std::string_view belowTop, TargetNames& names) {
  std::vector<FolderEntry> entries;
  if (const int error = ctx.walk.fs.List(folder, entries)) {
    ctx.walk.ReportError(FileOperation::ListFolder, std::string(path), error);
  }
  names.Fill(entries);
  if (ctx.resume) TakeOutWhatTheStoppedRunDid(ctx, path, belowTop, names);
}

void TakeOutWhatTheStoppedRunDid(PassContext& ctx, std::string_view path, std::string_view belowTop,
                                 TargetNames& names) {
  if (ctx.resume->RestoreNamesBefore(belowTop, names)) return;
  ctx.walk.result.error = Reason{ReasonKind::ResumeTreeChanged, 0, std::string(path)};
  ctx.walk.ended = true;
}

// Files planned at once, before they are done.
constexpr std::size_t kPlansAtOnce = 4096;

// The files between two sub-folders are planned together (a batch at a time),
// then done: a sub-folder's files take their counters where its entry turns up.
void CopyAndRenameEntries(PassContext& ctx, const FolderPair& folders,
                          const std::vector<FolderEntry>& entries) {
  std::string lastTargetPath;  // Label8: empty until a file of this folder is handled
  std::string sourcePath;      // the file's, its room kept from file to file
  std::vector<FilePlan> plans;
  SubFolderFeed subFolders(ctx.pool, folders.source, entries, ctx.listingsAhead, ctx.target,
                           &ctx.exec, ctx.steps && ctx.steps->program().ReadsFileFacts(),
                           ctx.listings);
  CopyFeed copies(ctx, folders);
  int64_t folderIndex = 0;
  const PlanInputs planInputs{ctx.options, ctx.state,      ctx.NameCounter, ctx.exec,  ctx.walk.fs,
                              ctx.steps,   &ctx.stepIndex, &folderIndex,    ctx.record};
  // The numbering's order: the listing's, or the folder's files sorted, then
  // its sub-folders. The photo fields read for dates taken name the files too,
  // and are kept for that only: a folder's fields take room by the file.
  std::vector<std::optional<PhotoFields>> photos;
  const std::vector<std::size_t> order =
      ctx.steps
          ? HandlingOrder(
                entries, ctx.steps->program().list().numbering, folders.source.fd(), ctx.steps,
                [&](const FolderEntry& e) { return IsSelected(ctx.list, e); }, &ctx.pool,
                &ctx.walk.fs, ctx.steps->program().TemplatesReadPhotos() ? &photos : nullptr)
          : std::vector<std::size_t>();
  const auto at = [&](std::size_t i) { return order.empty() ? i : order[i]; };
  std::vector<std::size_t> handled;  // the batch's handled files, by their place in `order`
  std::vector<SteppedName> named;    // their names through the steps, when named ahead
  const auto readOf = [&](std::size_t i) {
    const std::size_t e = at(i);
    return ReadAhead{folders.facts.empty() ? nullptr : &folders.facts[e],
                     photos.empty() || !photos[e] ? nullptr : &*photos[e]};
  };
  for (std::size_t next = 0; next < entries.size();) {
    // Plan the run of files up to the next sub-folder, a batch at a time: a
    // folder of millions of files holds the plans of one batch only.
    std::size_t end = next;
    handled.clear();
    for (; end < entries.size() && handled.size() < kPlansAtOnce; ++end) {
      const FolderEntry& entry = entries[at(end)];
      if (entry.convertible && entry.isFolder) break;
      if (entry.convertible && IsSelected(ctx.list, entry)) handled.push_back(end);
    }
    NameBatchAhead(
        ctx, folders, planInputs, handled,
        [&](std::size_t i) -> const FolderEntry& { return entries[at(i)]; }, readOf, named);
    plans.clear();
    for (std::size_t k = 0; k < handled.size(); ++k) {
      const std::size_t i = handled[k];
      const auto& asked = folders.readRefusals;
      plans.push_back(PlanFile(planInputs, folders, entries[at(i)],
                               asked.empty() ? std::nullopt : std::optional<int>(asked[at(i)]),
                               readOf(i), named.empty() ? nullptr : &named[k]));
      if (ctx.resume && !PassOverIfDone(ctx, folders, plans.back())) return;
    }
    copies.Start(plans);
    // Do it, entry by entry, with the labels as each is met.
    auto plan = plans.begin();
    for (; next < end; ++next) {
      const FolderEntry& entry = entries[at(next)];
      if (ctx.walk.ended || ctx.walk.StopRequested()) return;
      if (!entry.convertible) {
        ReportUnconvertible(ctx.walk, folders.sourcePath, entry);
        const Failure& failure = ctx.walk.result.failures.back();
        ctx.walk.observer.FileFinished(FileEvent{
            0, failure.path, {}, false, {failure.path, "", &failure.reason, FileOutcome::Failed}});
        continue;
      }
      AppendChildPath(sourcePath.assign(folders.sourcePath), entry.name);
      if (plan != plans.end() && plan->file == &entry) {
        DoFile(ctx, folders, *plan++, sourcePath, lastTargetPath);
        copies.TopUp();
      } else {
        ctx.walk.observer.FileFinished(FileEvent{
            0, sourcePath, lastTargetPath, true, {sourcePath, "", nullptr, FileOutcome::LeftOut}});
      }
    }
    if (ctx.walk.result.error) {
      ctx.walk.ended = true;
      return;
    }
    if (next == entries.size()) return;
    if (const FolderEntry& e = entries[at(next)]; !(e.convertible && e.isFolder))
      continue;  // a batch's end
    const FolderEntry& folder = entries[at(next++)];
    if (ctx.walk.ended || ctx.walk.StopRequested()) return;
    if (folder.isLink) {
      ReportFolderLink(ctx.walk, folders.sourcePath, folder);
    } else {
      CopyAndRenameSubFolder(ctx, folders, folder, entries, subFolders.Take(ctx.walk.fs));
      subFolders.Next();
    }
  }
}

}  // namespace flarnom
