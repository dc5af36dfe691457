/*
 * Parses the arguments, finds the presets folder, then either loads the one named preset and
 * prints its text or prints the names found there. Results go to stdout; a failure goes to stderr
 * and ends with kExitFailures.
 */
#include <iostream>

#include "cli/command_args.h"
#include "cli/commands.h"
#include "platform/file_io.h"
#include "platform/fs_error.h"
#include "platform/program_location.h"
#include "rules/preset_store.h"

namespace flarnom::cli {

// Lists the presets, or shows one as it is read (a damaged one is refused with its line).
int RunPresetsCommand(const Args& args) {
  ParsedOptions parsed;
  // A value here means the command is already over and is its exit code; without one, `parsed` is
  // ready for use.
  if (auto done = ParseCommandArgs(Command::Presets, args, parsed)) return *done;
  if (parsed.positional.size() > 1) return UsageError("presets", "give at most one NAME");
  Codec codec;
  const std::string folder = PresetFolder(QueryProgramLocation(codec), codec);
  if (folder.empty()) {
    std::cerr
        << "flarnom-cli presets: no presets folder: neither XDG_CONFIG_HOME nor HOME is set\n";
    return kExitFailures;
  }
  if (parsed.positional.size() == 1) {
    std::string error;
    const auto preset = LoadPreset(folder, parsed.positional[0], codec, error);
    if (!preset) {
      std::cerr << "flarnom-cli presets: " << error << "\n";
      return kExitFailures;
    }
    std::cout << PresetText(*preset, codec);
    return kExitOk;
  }
  std::vector<std::string> names;
  // Names are printed only after the listing succeeded, so a failed one leaves stdout empty.
  if (const int error = ListPresets(folder, names)) {
    std::cerr << "flarnom-cli presets: " << folder << ": " << FsReason(error) << "\n";
    return kExitFailures;
  }
  for (const std::string& name : names) std::cout << name << "\n";
  return kExitOk;
}

}  // namespace flarnom::cli
