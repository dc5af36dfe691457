#include "settings/settings_location.h"

#include "platform/gb_text.h"
#include "platform/path_text.h"

namespace flarnom {
namespace {

bool EndsWithExe(std::string_view path) {
  // "." never occurs inside a multi-byte character, so the last four bytes
  // start a character when they start with it.
  return path.size() >= 4 && EqualsIgnoringAsciiCase(path.substr(path.size() - 4), ".exe");
}

}  // namespace

std::string SettingsFilePath(const ProgramLocation& where) {
  const std::string& program = where.programPath;
  if (EndsWithExe(program)) return program.substr(0, program.size() - 3) + "ini";
  if (!program.empty() && where.programFolderWritable) return program + ".ini";
  std::string configHome = where.configHome;
  if (!configHome.starts_with('/')) {
    configHome = where.homeFolder.empty() ? std::string() : JoinPath(where.homeFolder, ".config");
  }
  if (configHome.empty()) return program.empty() ? "flarnom.ini" : program + ".ini";
  return JoinPath(JoinPath(configHome, "flarnom"), "flarnom.ini");
}

SettingsDefaults SettingsDefaultsFor(const ProgramLocation& where) {
  // "/" never occurs inside a multi-byte character.
  const std::size_t slash = where.programPath.rfind('/');
  SettingsDefaults defaults;
  if (slash != std::string::npos) defaults.programFolder = where.programPath.substr(0, slash + 1);
  defaults.homeFolder = where.homeFolder;
  return defaults;
}

}  // namespace flarnom
