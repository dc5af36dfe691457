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

// An installed program: its folder belongs to the system (or to root, who may
// well be able to write there), so a settings file never goes beside it.
bool UnderSystemPrefix(std::string_view path) {
  for (std::string_view prefix : {"/usr/", "/opt/"}) {
    if (path.starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace

std::string SettingsFilePath(const ProgramLocation& where) {
  const std::string& program = where.programPath;
  const bool portable = !UnderSystemPrefix(program);
  if (portable && EndsWithExe(program)) return program.substr(0, program.size() - 3) + "ini";
  if (portable && !program.empty() && where.programFolderWritable) return program + ".ini";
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
