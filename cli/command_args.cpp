/*
 * Parses a subcommand's arguments and settles what needs no run: a usage error or a request for
 * help yields an exit code, while nullopt tells the caller to go on.
 */
#include "cli/command_args.h"

#include <iostream>

#include "cli/help_text.h"

namespace flarnom::cli {

std::optional<int> ParseCommandArgs(Command command, const Args& args, ParsedOptions& parsed) {
  const std::string_view name = CommandOf(command).name;
  parsed = ParseOptions(args, command);
  // Checked before --help, so a bad option is reported even when help is asked for too.
  if (parsed.error) return UsageError(name, *parsed.error);
  if (parsed.Has(kHelpOption.longName)) {
    std::cout << CommandHelp(name).value_or(ProgramHelp());
    return kExitOk;
  }
  return std::nullopt;
}

int UsageError(std::string_view command, std::string_view message) {
  std::cerr << "flarnom-cli " << command << ": " << message << " (see flarnom-cli " << command
            << " --help)\n";
  return kExitUsage;
}

}  // namespace flarnom::cli
