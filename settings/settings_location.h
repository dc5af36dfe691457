#pragma once
// Where the settings file lives, and the folders its defaults are made from.
// Texts are in the internal code page.

#include <string>
#include <string_view>

#include "platform/program_location.h"

namespace flarnom {

// A portable copy keeps its settings beside itself: a program file "name.exe"
// in "name.ini", any other in "<program>.ini" when its folder is writable (an
// unpacked copy, a build folder). A program under /usr or /opt, or one whose
// folder is not writable, keeps them in $XDG_CONFIG_HOME/flarnom/flarnom.ini
// (~/.config when unset or not absolute); with no home folder known either,
// the path beside the program is the last resort.
std::string SettingsFilePath(const ProgramLocation& where);

// What the defaults of the folder keys are made from.
struct SettingsDefaults {
  std::string programFolder;  // the program file's folder
  std::string homeFolder;     // the user's home folder
};

SettingsDefaults SettingsDefaultsFor(const ProgramLocation& where);

}  // namespace flarnom
