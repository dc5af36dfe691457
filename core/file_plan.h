#pragma once
// The plan for one handled file: every decision the pass makes about it,
// taken against the target folder's names as the pass would have left them.
// The pass carries the plan out; the dry run and the full preview only read it.

#include <optional>
#include <string>

#include "core/reason.h"
#include "core/target_names.h"
#include "platform/file_copier.h"
#include "platform/folder_listing.h"

namespace flarnom {

struct PassContext;
struct FolderPair;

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
  bool counterAdded = false;
  bool renameOperation = true;
  int renameError = 0;  // foreseen: 0, EEXIST, kInvalidName, or (dry run) a write refusal
  // A page that is there but cannot be read: this file's failure; the run goes on.
  std::optional<Reason> unreadablePage;
};

// Why a file made or renamed in the target folder of `folders` would be
// refused (a dry run's look, kept with its names): 0 when it would not.
int TargetWriteRefusal(PassContext& ctx, const FolderPair& folders);

// The reason a failed copy is reported with.
Reason CopyFailureReason(const CopyError& error, std::string_view targetFolder);

// Plans `file` (a handled file) and changes the target's names as doing the
// plan would. A format that gives no new name leaves the name as it is.
// `readRefusal`: in a dry run, whether it may be read, when that was asked ahead.
FilePlan PlanFile(PassContext& ctx, const FolderPair& folders, const FolderEntry& file,
                  std::optional<int> readRefusal = std::nullopt);

}  // namespace flarnom
