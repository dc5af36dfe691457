#include "cli/command_args.h"

#include <iostream>

#include "cli/help_text.h"

namespace flarnom::cli {

std::optional<int> ParseCommandArgs(std::string_view command, const Args& args,
                                    std::span<const OptionSpec> specs, ParsedOptions& parsed) {
  parsed = ParseOptions(args, specs);
  if (parsed.error) return UsageError(command, *parsed.error);
  if (parsed.Has(kHelpOption.longName)) {
    std::cout << CommandHelp(command).value_or(ProgramHelp());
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
