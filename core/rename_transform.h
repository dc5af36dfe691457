#pragma once
// The 24 rename operations: new text in place of, after or before the name part
// or the extension, or a find-and-replace inside them, with a running counter.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/rename_options.h"

namespace flarnom {

// The new name for `code` (1..24); other codes give the empty name.
std::string RenameTransform(const RenameOptions& options, int code, std::string_view name,
                            int32_t counter);

// Every occurrence of `find` replaced by `replacement`, left to right, never
// searching replaced text again. Matches start and end on character boundaries,
// so a find text never joins the halves of two characters.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);

}  // namespace flarnom
