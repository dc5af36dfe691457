#pragma once
// Where the settings file lives, and the folders its defaults are made from.
// Texts are in the internal code page.

#include <string>
#include <string_view>

#include "platform/program_location.h"

namespace flarnom {

// A program file "name.exe" keeps its settings in "name.ini" beside it. A
// program without ".exe" keeps them in "<program>.ini" when its folder is
// writable (a portable copy, a build folder), otherwise in
// $XDG_CONFIG_HOME/flarnom/flarnom.ini (~/.config when unset or not absolute).
std::string SettingsFilePath(const ProgramLocation& where);

// What the defaults of the folder keys are made from.
struct SettingsDefaults {
  std::string programFolder;  // the program file's folder
  std::string homeFolder;     // the user's home folder
};

SettingsDefaults SettingsDefaultsFor(const ProgramLocation& where);

}  // namespace flarnom
