#pragma once
// Where flarnom-cli keeps its run journals, and the JOURNAL argument of undo.

#include <optional>
#include <string>

#include "platform/codec.h"

namespace flarnom::cli {

// The journal folder (internal code page); empty when no home folder is known.
std::string JournalFolderHere(Codec& codec);

// The UTF-8 argument as a journal path (internal code page): a bare file
// name is one of the journal folder's; nullopt when it is not valid UTF-8 or empty.
std::optional<std::string> JournalArgument(Codec& codec, const std::string& folder,
                                           const std::string& utf8);

}  // namespace flarnom::cli
