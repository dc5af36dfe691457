#pragma once
// The subcommands of flarnom-cli. Each takes its own arguments (after the
// subcommand's name) and returns the process's exit code.

#include <string>
#include <vector>

namespace flarnom::cli {

using Args = std::vector<std::string>;

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailures = 1;
inline constexpr int kExitUsage = 2;
// The output could not be written (a closed pipe), as a shell reports SIGPIPE.
inline constexpr int kExitOutputClosed = 141;

int RunNameCommand(const Args& args);
int RunSurveyCommand(const Args& args);
int RunRunCommand(const Args& args);
int RunUndoCommand(const Args& args);
int RunRunsCommand(const Args& args);
int RunPresetsCommand(const Args& args);

}  // namespace flarnom::cli
