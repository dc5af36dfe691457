/*
 * Keeps presets as files named after them in one folder, and turns what goes wrong into a message
 * that names the path. LoadPreset and SavePreset check the name before building a path from it,
 * then leave the text itself to ParsePreset and PresetText.
 */
#include "rules/preset_store.h"

#include <algorithm>

#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/fs_error.h"
#include "platform/path_text.h"

namespace flarnom {
namespace {

constexpr std::string_view kSuffix = ".preset";
constexpr std::size_t kMaxPresetBytes = 1 << 20;

std::string PresetPath(const std::string& folder, const std::string& name) {
  return folder + "/" + name + std::string(kSuffix);
}

}  // namespace

// With no configHome and a home of "/home/u" the base is "/home/u/.config". An empty result means
// there is no place for presets, and callers must check for it: PresetPath would make "/a.preset"
// of an empty folder and the name "a".
std::string PresetFolder(const ProgramLocation& where, Codec& codec) {
  std::string base = where.configHome;
  if (base.empty() && !where.homeFolder.empty()) base = where.homeFolder + "/.config";
  if (base.empty()) return {};
  auto disk = codec.InternalToUtf8(base + "/flarnom/presets");
  return disk ? std::move(*disk) : std::string();
}

// Keeps the path inside the preset folder: no "/" can lead elsewhere, a leading dot (so ".." too)
// is refused, and a NUL would cut the path short in system calls. At 200 bytes, the name with its
// 7-byte suffix stays below the usual limit of 255.
bool IsPresetName(const std::string& name) {
  return !name.empty() && name.size() <= 200 && name.front() != '.' &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

int ListPresets(const std::string& folder, std::vector<std::string>& names) {
  FileSystem fs;
  OpenFolder open;
  // A folder that does not exist yet simply holds no presets, so that is no error.
  if (const int error = fs.OpenFolderDiskPath(folder, open)) return error == ENOENT ? 0 : error;
  std::vector<FolderEntry> entries;
  if (const int error = fs.List(open, entries)) return error;
  for (const FolderEntry& entry : entries) {
    const std::string& name = entry.diskName;
    // A name must be longer than the suffix: ".preset" alone would leave an empty name, while
    // "a.preset" gives "a".
    if (entry.isFolder || name.size() <= kSuffix.size() || !name.ends_with(kSuffix)) continue;
    const std::string bare = name.substr(0, name.size() - kSuffix.size());
    if (IsPresetName(bare)) names.push_back(bare);
  }
  std::sort(names.begin(), names.end());
  return 0;
}

std::optional<Preset> LoadPresetFile(const std::string& path, Codec& codec, std::string& error) {
  const BoundedRead read = ReadOwnFileBounded(path, kMaxPresetBytes);
  // Past the switch the read has succeeded; the other cases set `error` and return.
  switch (read.status) {
    case ReadStatus::Read: break;
    case ReadStatus::Missing: error = path + ": no such preset file"; return std::nullopt;
    case ReadStatus::TooLarge: error = path + ": far larger than any preset"; return std::nullopt;
    case ReadStatus::Failed: error = path + ": " + FsReason(read.error); return std::nullopt;
  }
  std::string why;
  auto preset = ParsePreset(read.bytes, codec, why);
  if (!preset) error = path + ": " + why;
  return preset;
}

std::optional<Preset> LoadPreset(const std::string& folder, const std::string& name, Codec& codec,
                                 std::string& error) {
  if (!IsPresetName(name)) {
    error = "\"" + name + "\" is no preset name";
    return std::nullopt;
  }
  return LoadPresetFile(PresetPath(folder, name), codec, error);
}

// Here nullopt means success and a text is the reason for failure, the reverse of what the loading
// functions return.
std::optional<std::string> SavePreset(const std::string& folder, const std::string& name,
                                      const Preset& preset, Codec& codec) {
  if (!IsPresetName(name)) return "\"" + name + "\" is no preset name";
  if (const int error = CreateFolders(folder)) return folder + ": " + FsReason(error);
  const std::string path = PresetPath(folder, name);
  if (const int error = WriteFileAtomically(path, PresetText(preset, codec))) {
    return path + ": " + FsReason(error);
  }
  return std::nullopt;
}

}  // namespace flarnom
