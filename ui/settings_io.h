#pragma once
// The window's way to the settings file: where it lies, loading it into the
// window and saving the window's state into it.

#include <optional>
#include <string>

#include "settings/settings_target.h"

namespace flarnom {

// The settings file beside the program (internal code page).
std::string DefaultSettingsFile();

// Reads every key in the file's order and hands each value to `target` at once.
void LoadWindowSettings(const std::string& file, SettingsTarget& target);

// Writes every key; on failure gives the message for the error box.
std::optional<std::string> SaveWindowSettings(const std::string& file,
                                              const WindowSettings& settings);

}  // namespace flarnom
