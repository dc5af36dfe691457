#pragma once
// Writing the window's state to the settings file.

#include <optional>
#include <string>
#include <string_view>

#include "settings/profile_file.h"
#include "settings/settings_target.h"

namespace flarnom {

// Writes every key in the file's key order: history counts and the entries
// below them. Entries at or beyond a new count, and keys not named here, stay.
void SaveSettingsInto(ProfileFile& file, const WindowSettings& settings);

// Rewrites the file at `path` (internal code page) all or nothing: the old
// content with every key written, flushed to disk under a new name and renamed
// over the old file; a missing folder is made first. A file that exists but
// cannot be read, or is too large to be a settings file, is left alone. On
// failure the old file is untouched and the result is the message
// "Unable to write to <path>." (internal code page).
std::optional<std::string> SaveSettings(std::string_view path, const WindowSettings& settings);

}  // namespace flarnom
