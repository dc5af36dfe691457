#pragma once
// What a pass carries through its folder walks, and its two steps below the
// run: the walk of one folder and the steps of one handled file.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/extension_list.h"
#include "core/operation_codes.h"
#include "core/rename_options.h"
#include "core/walk_context.h"

namespace flarnom {

struct PassContext {
  WalkContext walk;
  const RenameOptions& options;
  OperationState& state;
  const ExtensionList& list;
  int32_t NameCounter = 1;
  int32_t FileCount = 1;
  std::optional<FolderId> target = std::nullopt;  // the top target folder, never walked as source
};

// The entries of a target folder this run has made: everything in it is this
// run's own doing, so what has a name there is known without asking the disk.
using MadeEntries = std::unordered_map<std::string, EntryKind>;

// A source folder and the target folder it is copied into, both open, with their paths.
struct FolderPair {
  const OpenFolder& source;
  std::string_view sourcePath;
  const OpenFolder& target;  // may be closed when it could not be made
  std::string_view targetPath;
  bool inPlace = false;  // target and source are one folder: files are renamed where they are
  MadeEntries* made = nullptr;  // set when this run made the target folder
};

// CopyAndRenameTree below the top: the entries of a listed source folder.
void CopyAndRenameEntries(PassContext& ctx, const FolderPair& folders,
                          const std::vector<FolderEntry>& entries);

// The steps of one handled file. `lastTargetPath` is the folder's Label8 text.
void HandleFile(PassContext& ctx, const FolderPair& folders, const FolderEntry& file,
                std::string& lastTargetPath);

}  // namespace flarnom
