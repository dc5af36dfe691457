#pragma once
// The names of one target folder as the pass would leave them at each moment:
// read from its listing (or empty for a folder the run makes), then changed by
// each planned copy and rename, so a later file sees an earlier file's result.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/text_hash.h"
#include "platform/file_system.h"
#include "platform/name_rules.h"

namespace flarnom {

struct TargetNames {
  bool usable = false;  // the folder exists, or will be made; false: it could not be made
  // Not usable because it is a folder of the source, or lies in one: reached
  // from the target through a mount, it is never written into.
  bool inSource = false;
  // A dry run's look at whether entries can be made in it: 0, or why not;
  // unknown until first needed.
  std::optional<int> writeRefusal;
  // What names its file system takes, and whether case tells them apart: set
  // before the names are filled.
  NameRules rules;

  EntryKind KindOf(std::string_view diskName) const {
    const Entry* e = Find(diskName);
    return e ? e->kind : EntryKind::None;
  }
  // The name on disk of what has `diskName` there: itself, or where case does
  // not tell names apart, the name that differs from it only in case.
  std::string_view DiskNameOf(std::string_view diskName) const {
    const Entry* e = Find(diskName);
    return e ? e->disk : diskName;
  }
  // True for anything but a folder, as the collision test asks.
  bool FileExists(std::string_view diskName) const {
    const EntryKind kind = KindOf(diskName);
    return kind != EntryKind::None && kind != EntryKind::Folder;
  }
  // Whether the two names are one name there (the same, or differ only in case where that is one).
  bool SameName(std::string_view a, std::string_view b) const { return rules.SameName(a, b); }
  // Whether more than one name there is `diskName` but for case: a volume
  // said to ignore case that holds both (NTFS's names made outside Windows).
  bool SharedByOthers(std::string_view diskName) const {
    const Entry* e = Find(diskName);
    return e && e->names > 1;
  }
  void Set(std::string_view diskName, EntryKind kind) {
    if (!rules.caseInsensitive) return Put(diskName, diskName, kind);
    Put(rules.Key(diskName), diskName, kind);
  }
  // A listed name: one that differs from a name listed before in case only
  // is a second name of that key.
  void Add(std::string_view diskName, EntryKind kind);
  void Erase(std::string_view diskName);
  // `from` renamed to `to`: a change of case alone keeps the key's names.
  void Renamed(std::string_view from, std::string_view to, EntryKind kind) {
    if (rules.caseInsensitive && SameName(from, to)) {
      if (!SharedByOthers(from)) Set(to, kind);
      return;
    }
    Erase(from);
    Set(to, kind);
  }
  void Fill(const std::vector<FolderEntry>& entries) {
    names_.reserve(entries.size());
    for (const FolderEntry& e : entries) {
      Add(e.diskName, e.isLink      ? EntryKind::Link
                      : e.isFolder  ? EntryKind::Folder
                      : e.isRegular ? EntryKind::RegularFile
                                    : EntryKind::Other);
    }
  }

 private:
  // One folder's names live and go together: taken from one growing buffer
  // rather than one allocation a name and a node.
  std::pmr::monotonic_buffer_resource memory_;
  struct Entry {
    EntryKind kind;
    std::string_view disk;  // in `memory_`, or the key itself
    uint32_t names = 1;     // on disk with this key (SharedByOthers)
  };
  auto Lookup(std::string_view diskName) const {
    return rules.caseInsensitive ? names_.find(std::string_view(rules.Key(diskName)))
                                 : names_.find(diskName);
  }
  const Entry* Find(std::string_view diskName) const {
    const auto it = Lookup(diskName);
    return it == names_.end() ? nullptr : &it->second;
  }
  void Put(std::string_view key, std::string_view diskName, EntryKind kind) {
    // Most names are new: hashed once by emplace, which keeps an entry there.
    const auto it = names_.emplace(std::pmr::string(key, &memory_), Entry{kind, {}, 1}).first;
    it->second.kind = kind;
    if (key == diskName) {
      it->second.disk = it->first;  // a node's key never moves
    } else {
      char* copy = static_cast<char*>(memory_.allocate(diskName.size(), 1));
      std::copy(diskName.begin(), diskName.end(), copy);
      it->second.disk = std::string_view(copy, diskName.size());
    }
  }
  // Looked up by any string without making one.
  std::pmr::unordered_map<std::pmr::string, Entry, TextHash, std::equal_to<>> names_{&memory_};
};

inline void TargetNames::Add(std::string_view diskName, EntryKind kind) {
  if (rules.caseInsensitive) {
    const auto it = names_.find(std::string_view(rules.Key(diskName)));
    if (it != names_.end() && it->second.disk != diskName) {
      ++it->second.names;
      return;
    }
  }
  Set(diskName, kind);
}

inline void TargetNames::Erase(std::string_view diskName) {
  const auto it = rules.caseInsensitive ? names_.find(std::string_view(rules.Key(diskName)))
                                        : names_.find(diskName);
  if (it == names_.end()) return;
  // The key stays taken while another of its names is there.
  if (it->second.names > 1) {
    --it->second.names;
  } else {
    names_.erase(it);
  }
}

}  // namespace flarnom
