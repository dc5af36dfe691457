#pragma once
// What every subcommand does with its arguments first: parse them, answer
// --help with the command's own help, and report bad usage the same way.

#include <optional>
#include <string_view>

#include "cli/commands.h"
#include "cli/option_parser.h"

namespace flarnom::cli {

inline constexpr const OptionSpec& kHelpOption = Option("--help");
inline constexpr const OptionSpec& kQuietOption = Option("--quiet");

// Parses `args` into `parsed` with the options the option table gives
// `command`. Returns the exit code when the command is done already: 0 after
// printing its help, kExitUsage after a usage error.
std::optional<int> ParseCommandArgs(Command command, const Args& args, ParsedOptions& parsed);

// Prints "flarnom-cli COMMAND: MESSAGE (see flarnom-cli COMMAND --help)"; returns kExitUsage.
int UsageError(std::string_view command, std::string_view message);

}  // namespace flarnom::cli
