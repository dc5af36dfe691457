#pragma once
// The presets folder: one file NAME.preset a preset, in
// $XDG_CONFIG_HOME/flarnom/presets (~/.config/flarnom/presets without it).
// Names and paths here are in the file system's form (UTF-8). A preset is
// read only when it is the user's own file and no link; it is written whole
// or not at all (a new file renamed into place), never through a link.

#include <optional>
#include <string>
#include <vector>

#include "platform/codec.h"
#include "platform/program_location.h"
#include "rules/preset_file.h"

namespace flarnom {

// The presets folder; empty when neither XDG_CONFIG_HOME nor a home folder is known.
std::string PresetFolder(const ProgramLocation& where, Codec& codec);

// Whether `name` can name a preset: not empty, no "/", no leading ".", at most 200 bytes.
bool IsPresetName(const std::string& name);

// The presets' names, sorted; a missing folder has none. 0 or an error number.
int ListPresets(const std::string& folder, std::vector<std::string>& names);

// The preset `name`; nullopt with the reason (the file's path, and the line
// of a damaged one) in `error`.
std::optional<Preset> LoadPreset(const std::string& folder, const std::string& name, Codec& codec,
                                 std::string& error);

// Saves `preset` as `name`, making the folder when needed; the reason when it cannot.
std::optional<std::string> SavePreset(const std::string& folder, const std::string& name,
                                      const Preset& preset, Codec& codec);

// Reads a preset from a file given by its path (--rules FILE); the same checks.
std::optional<Preset> LoadPresetFile(const std::string& path, Codec& codec, std::string& error);

}  // namespace flarnom
