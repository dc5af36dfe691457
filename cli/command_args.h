#pragma once
// What every subcommand does with its arguments first: parse them, answer
// --help with the command's own help, and report bad usage the same way.

#include <optional>
#include <span>
#include <string_view>

#include "cli/commands.h"
#include "cli/option_parser.h"

namespace flarnom::cli {

inline constexpr OptionSpec kHelpOption = {"--help", 'h', {}};
inline constexpr OptionSpec kQuietOption = {"--quiet", 'q', {}};

// Parses `args` into `parsed`. Returns the exit code when the command is done
// already: 0 after printing its help, kExitUsage after a usage error.
std::optional<int> ParseCommandArgs(std::string_view command, const Args& args,
                                    std::span<const OptionSpec> specs, ParsedOptions& parsed);

// Prints "flarnom-cli COMMAND: MESSAGE (see flarnom-cli COMMAND --help)"; returns kExitUsage.
int UsageError(std::string_view command, std::string_view message);

}  // namespace flarnom::cli
