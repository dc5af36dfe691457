#pragma once
// The names of one target folder as the pass would leave them at each moment:
// read from its listing (or empty for a folder the run makes), then changed by
// each planned copy and rename, so a later file sees an earlier file's result.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"

namespace flarnom {

struct TargetNames {
  bool usable = false;  // the folder exists, or will be made; false: it could not be made
  // A dry run's look at whether entries can be made in it: 0, or why not;
  // unknown until first needed.
  std::optional<int> writeRefusal;
  std::unordered_map<std::string, EntryKind> names;  // by disk name

  EntryKind KindOf(const std::string& diskName) const {
    const auto it = names.find(diskName);
    return it == names.end() ? EntryKind::None : it->second;
  }
  // True for anything but a folder, as the collision test asks.
  bool FileExists(const std::string& diskName) const {
    const EntryKind kind = KindOf(diskName);
    return kind != EntryKind::None && kind != EntryKind::Folder;
  }
  void Fill(const std::vector<FolderEntry>& entries) {
    names.reserve(entries.size());
    for (const FolderEntry& e : entries) {
      names[e.diskName] = e.isLink      ? EntryKind::Link
                          : e.isFolder  ? EntryKind::Folder
                          : e.isRegular ? EntryKind::RegularFile
                                        : EntryKind::Other;
    }
  }
};

}  // namespace flarnom
