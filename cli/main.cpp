// flarnom-cli: the command-line front end to the renaming core.

#include <iostream>
#include <string_view>

#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/option_text.h"

int main(int argc, char** argv) {
  using namespace flarnom::cli;
  Args args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << ProgramHelp();
    return kExitUsage;
  }
  // A copy, so the name outlives the erase of args[0] further down.
  const std::string command = args[0];
  const std::string commands = CommandNames(kEveryCommand, " or ");
  // Bare "help" is answered here, so the later "help" branch can count on args[1] being there.
  if (command == "--help" || command == "-h" || (command == "help" && args.size() == 1)) {
    std::cout << ProgramHelp();
    return kExitOk;
  }
  if (command == "--version" || command == "-V") {
    std::cout << VersionText() << "\n";
    return kExitOk;
  }
  if (command == "help") {
    // Words after the command's name are ignored: "help run x" shows the help of run.
    const auto help = CommandHelp(args[1]);
    if (!help) {
      std::cerr << "flarnom-cli help: unknown command '" << args[1] << "' (" << commands << ")\n";
      return kExitUsage;
    }
    std::cout << *help;
    return kExitOk;
  }
  // The commands get their own arguments only, without their name in front.
  args.erase(args.begin());
  if (command == "name") return RunNameCommand(args);
  if (command == "survey") return RunSurveyCommand(args);
  if (command == "run") return RunRunCommand(args);
  if (command == "undo") return RunUndoCommand(args);
  if (command == "runs") return RunRunsCommand(args);
  if (command == "presets") return RunPresetsCommand(args);
  // An option was put where the command belongs, as in "--quiet run"; it gets its own message,
  // since listing the commands would not explain the mistake.
  if (command.starts_with('-')) {
    std::cerr << "flarnom-cli: unknown option " << command
              << " before the command (see flarnom-cli --help)\n";
  } else {
    std::cerr << "flarnom-cli: unknown command '" << command << "': " << commands
              << " (see flarnom-cli --help)\n";
  }
  return kExitUsage;
}
