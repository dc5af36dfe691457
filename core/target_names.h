#pragma once
// The names of one target folder as the pass would leave them at each moment:
// read from its listing (or empty for a folder the run makes), then changed by
// each planned copy and rename, so a later file sees an earlier file's result.

#include <functional>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"

namespace flarnom {

struct TargetNames {
  bool usable = false;  // the folder exists, or will be made; false: it could not be made
  // A dry run's look at whether entries can be made in it: 0, or why not;
  // unknown until first needed.
  std::optional<int> writeRefusal;

  EntryKind KindOf(std::string_view diskName) const {
    const auto it = names_.find(diskName);
    return it == names_.end() ? EntryKind::None : it->second;
  }
  // True for anything but a folder, as the collision test asks.
  bool FileExists(std::string_view diskName) const {
    const EntryKind kind = KindOf(diskName);
    return kind != EntryKind::None && kind != EntryKind::Folder;
  }
  void Set(std::string_view diskName, EntryKind kind) {
    const auto it = names_.find(diskName);
    if (it != names_.end()) {
      it->second = kind;
    } else {
      names_.emplace(std::pmr::string(diskName, &memory_), kind);
    }
  }
  void Erase(std::string_view diskName) {
    const auto it = names_.find(diskName);
    if (it != names_.end()) names_.erase(it);
  }
  void Fill(const std::vector<FolderEntry>& entries) {
    names_.reserve(entries.size());
    for (const FolderEntry& e : entries) {
      Set(e.diskName, e.isLink      ? EntryKind::Link
                      : e.isFolder  ? EntryKind::Folder
                      : e.isRegular ? EntryKind::RegularFile
                                    : EntryKind::Other);
    }
  }

 private:
  // Looked up by any string without making one.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // One folder's names live and go together: taken from one growing buffer
  // rather than one allocation a name and a node.
  std::pmr::monotonic_buffer_resource memory_;
  std::pmr::unordered_map<std::pmr::string, EntryKind, Hash, std::equal_to<>> names_{&memory_};
};

}  // namespace flarnom
