#pragma once
// What a pass carries through its folder walks, and its two steps below the
// run: the walk of one folder and the steps of one handled file.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/ahead_queue.h"
#include "core/extension_list.h"
#include "core/file_plan.h"
#include "core/listing_cache.h"
#include "core/operation_codes.h"
#include "core/pass_executor.h"
#include "core/rename_options.h"
#include "core/resume_point.h"
#include "core/step_program.h"
#include "core/walk_context.h"
#include "platform/folder_ids.h"

namespace flarnom {

// A planned copy as a worker made it: complete and without a name, or its failure.
struct MadeCopy {
  CopyError error;
  UnnamedFile file;
};

struct PassContext {
  WalkContext walk;
  const RenameOptions& options;
  OperationState& state;
  const ExtensionList& list;
  PassExecutor& exec;  // the disk's side: made, or foreseen by a dry run
  WorkerPool& pool;
  // The copies of the files being done, made ahead in plan order; taken by DoFile.
  AheadQueue<MadeCopy>& copies;
  std::size_t copiesAhead = 1;    // how many copies may be in flight at once
  std::size_t listingsAhead = 1;  // how many sub-folders of a folder are listed ahead
  int32_t NameCounter = 1;
  int32_t FileCount = 1;
  StepRunner* steps = nullptr;  // the request's steps, when it has any
  // Runners of those steps for naming a batch's files ahead on the workers; null: named in turn.
  StepRunners* runners = nullptr;
  RecordedNames* recorded = nullptr;  // names made ahead for the files an earlier walk named
  NamingRecord* record = nullptr;     // where this walk records the files it names
  ListingCache* listings = nullptr;   // the source's listings kept from the walk before, if any
  int64_t stepIndex = 0;              // the files planned so far: the numbering's place in the run
  std::optional<FolderId> target = std::nullopt;  // the top target folder, never walked as source
  uint64_t targetMount = 0;            // the mount the top target folder is on (0: not told)
  const OpenFolder* source = nullptr;  // the top source folder, while it is walked
  std::optional<FolderIdSet> sourceFolders = std::nullopt;  // its folders, once a mount asks
  ResumeWalk* resume = nullptr;               // the stopped run this pass goes on from, if any
  const TemporaryNames* temporary = nullptr;  // the copies' temporary names, when it makes any
};

// A source folder and the target folder it is copied into, both open, with their paths.
struct FolderPair {
  const OpenFolder& source;
  std::string_view sourcePath;
  const OpenFolder& target;  // closed when it could not be made, or (dry run) is yet to be made
  std::string_view targetPath;
  bool inPlace = false;  // target and source are one folder: files are renamed where they are
  TargetNames& names;    // the target folder's names as the pass leaves them
  std::string_view targetBelowTop = {};  // the target folder below the top one, for the log
  // A dry run's look at whether this process may read every file in `source`
  // (FileSystem::ReadsEveryFileIn); false: each file is asked.
  bool readsEveryFile = false;
  // A dry run's read refusals of `source`'s files, asked ahead by listing
  // index (ListedSubFolder::readRefusals); empty when not asked ahead.
  std::span<const int> readRefusals = {};
  // The facts of `source`'s files read ahead by listing index (ListedSubFolder::facts);
  // empty when not read ahead.
  std::span<const std::optional<FileFacts>> facts = {};
};

// CopyAndRenameTree below the top: the entries of a listed source folder.
void CopyAndRenameEntries(PassContext& ctx, const FolderPair& folders,
                          const std::vector<FolderEntry>& entries);

// Carries out the plan of one handled file through the executor. `sourcePath` is the file's;
// `lastTargetPath` is the folder's Label8 text. A plan with a copy to make takes it from the front
// of `ctx.copies`, where it was queued.
void DoFile(PassContext& ctx, const FolderPair& folders, FilePlan& plan,
            std::string_view sourcePath, std::string& lastTargetPath);

// Whether doing `plan` makes a copy, for which it takes one from `ctx.copies`.
inline bool MakesCopy(const PassContext& ctx, const FilePlan& plan) {
  return plan.at == AtCopyPath::Copy && !plan.doneBefore && ctx.exec.MakesCopies();
}

// The names of the target folder `folder` (`belowTop` below the top one) from
// its listing, as they were before the stopped run the pass goes on from;
// reports a failure.
void ReadTargetNames(PassContext& ctx, const OpenFolder& folder, std::string_view path,
                     std::string_view belowTop, TargetNames& names);

// Going on from a stopped run: takes out of `names` what that run did in the
// target folder `path` (`belowTop` below the top one). When a file it left
// there is gone, the run ends before doing a file: going on would leave it out.
void TakeOutWhatTheStoppedRunDid(PassContext& ctx, std::string_view path, std::string_view belowTop,
                                 TargetNames& names);

}  // namespace flarnom
