#pragma once
// A folder given on the command line, as the window takes the text of its folder boxes.

#include <optional>
#include <string>

#include "platform/codec.h"

namespace flarnom::cli {

// The UTF-8 argument in the internal code page, trimmed of blanks and control
// bytes at both ends; nullopt when it is not valid UTF-8 or nothing is left.
std::optional<std::string> FolderArgument(Codec& codec, const std::string& utf8);

// Whether progress is drawn: only when stderr is a terminal.
bool StderrIsTerminal();
bool StdoutIsTerminal();
// Whether a question can be asked: stdin and stderr are a terminal.
bool CanAskOnTerminal();

}  // namespace flarnom::cli
