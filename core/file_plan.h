#pragma once
// The plan for one handled file: every decision the pass makes about it,
// taken against the target folder's names as the pass would have left them.
// The pass carries the plan out; the dry run and the full preview only read it.

#include <optional>
#include <string>

#include "core/names_ahead.h"
#include "core/naming_record.h"
#include "core/reason.h"
#include "core/target_names.h"
#include "platform/file_copier.h"
#include "platform/file_facts.h"
#include "platform/folder_listing.h"

namespace flarnom {

struct FolderPair;
class PassExecutor;
struct OperationState;
struct RenameOptions;
class StepRunner;

// What deciding a file reads and changes besides the target folder's names:
// the request's options, the run's operation code and name counter, and what
// the executor foresees the disk would refuse. `fs` only converts names.
struct PlanInputs {
  const RenameOptions& options;
  OperationState& state;
  int32_t& NameCounter;
  PassExecutor& foresight;
  FileSystem& fs;
  // The request's steps, when it has any, and the file's place in the
  // numbering: in the run and in its folder (both counted up by PlanFile).
  StepRunner* steps = nullptr;
  int64_t* runIndex = nullptr;
  int64_t* folderIndex = nullptr;
  NamingRecord* record = nullptr;  // where each file named through the steps is recorded
};

// What stands at the copy path (the file's old name in the target folder)
// once the copy step is over, for the rename that follows.
enum class AtCopyPath {
  Copy,     // this run's complete copy, which has no name yet
  OldFile,  // a regular file that was there already, or in place the file itself
  Nothing,  // no copy (the failure is reported)
};

struct FilePlan {
  const FolderEntry* file = nullptr;
  AtCopyPath at = AtCopyPath::Copy;
  Reason notCopied;                    // why there will be no copy, when `at` is Nothing
  std::string newName;                 // internal code page, with the counter when it went in
  std::optional<std::string> newDisk;  // its disk form; nullopt when it is not a valid name
  // The name on disk of the file there that stands in for the copy, where it
  // differs from the file's own in case only (a target where case does not
  // tell names apart); nullopt: the file's own name.
  std::optional<std::string> existingDisk;
  bool counterAdded = false;
  bool renameOperation = true;
  // Foreseen: 0, EEXIST, kInvalidName, a name the target's rules refuse
  // (IsNameRuleRefusal, ENAMETOOLONG), or a refusal the executor foresaw.
  int renameError = 0;
  // A page that is there but cannot be read: this file's failure; the run goes on.
  std::optional<Reason> unreadablePage;
  // The stopped run this pass goes on from did the file: nothing is done now.
  bool doneBefore = false;
  // The template fields the file lacks, which gave empty texts ("exif.date, audio.title").
  std::string missingFields;
};

// The name the file of its old name in the target has on disk, for the rename in the copy's place.
inline const std::string& OldDiskName(const FilePlan& plan) {
  return plan.existingDisk ? *plan.existingDisk : plan.file->diskName;
}

// The reason a failed copy is reported with.
Reason CopyFailureReason(const CopyError& error, std::string_view targetFolder);

// A file's place in the numbering when it is planned: the run's counter
// (NameCounter) and its index in the run and in its folder.
struct StepPlace {
  int32_t counter = 1;
  int64_t runIndex = 0;
  int64_t folderIndex = 0;
};

// What was read of a file before it is planned, for its fields; null: read when needed.
struct ReadAhead {
  const std::optional<FileFacts>* facts = nullptr;  // beside the listing
  const PhotoFields* photo = nullptr;               // for the numbering by date taken
};

// `file` of `folders` as the steps see it at `place`.
StepFile StepFileOf(const FolderPair& folders, const FolderEntry& file, const ReadAhead& read,
                    const StepPlace& place);

// Plans `file` (a handled file) and changes the target's names as doing the
// plan would. A format that gives no new name leaves the name as it is.
// What the disk would refuse is the executor's to foresee (`readRefusal`: the
// source's, when that was asked ahead); the rest is decided from the options,
// the file and the target's names.
// `read`: what was read of the file ahead; `named`: its name through the
// steps when it was named ahead at the place PlanFile gives it (NameAhead),
// taken from there.
FilePlan PlanFile(const PlanInputs& ctx, const FolderPair& folders, const FolderEntry& file,
                  std::optional<int> readRefusal = std::nullopt, const ReadAhead& read = {},
                  SteppedName* named = nullptr);

}  // namespace flarnom
