#pragma once
// flarnom-cli's help: the whole program's, and each subcommand's on its own.

#include <optional>
#include <string>
#include <string_view>

namespace flarnom::cli {

std::string ProgramHelp();

// The help of `name`, `survey`, `run`, `undo` or `runs`; nullopt for any other command.
std::optional<std::string> CommandHelp(std::string_view command);

// "flarnom-cli 1.1.0"
std::string VersionText();

}  // namespace flarnom::cli
