#pragma once
// Reading the window's state from the settings file.

#include <string_view>

#include "settings/profile_file.h"
#include "settings/settings_location.h"
#include "settings/settings_target.h"

namespace flarnom {

// Reads every key in the file's key order and hands each value to `target` at
// once. Absent keys, and values that are not what their key needs, read as
// their defaults (settings_layout.h, the folders' made from `defaults`). A
// history lists the entries that its count covers (at most
// settings_layout::kMaxHistoryEntries) and the file holds, empty ones left out.
void LoadSettingsFrom(const ProfileFile& file, const SettingsDefaults& defaults,
                      SettingsTarget& target);

// The same for the file at `path` (internal code page). A missing, unreadable
// or oversized file reads as one without keys.
void LoadSettings(std::string_view path, const SettingsDefaults& defaults, SettingsTarget& target);

}  // namespace flarnom
