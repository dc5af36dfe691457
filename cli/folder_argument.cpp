/*
 * Converts a folder argument to the internal code page and tells which standard streams are
 * terminals.
 */
#include "cli/folder_argument.h"

#include <unistd.h>

#include "core/rename_options.h"

namespace flarnom::cli {

std::optional<std::string> FolderArgument(Codec& codec, const std::string& utf8) {
  auto internal = codec.Utf8ToInternal(utf8);
  if (!internal) return std::nullopt;
  std::string trimmed = TrimControlBytes(*internal);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }
bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }
// stdout is left out, so a question can still be asked while the output goes to a file.
bool CanAskOnTerminal() { return ::isatty(STDIN_FILENO) == 1 && StderrIsTerminal(); }

}  // namespace flarnom::cli
