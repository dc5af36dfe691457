#pragma once
// Width and letter-case formats over every Unicode letter, beside the ASCII
// case formats: full-width ASCII forms to their ASCII letters, digits and
// punctuation, and Unicode lower, upper and title case (É, Ä, Ａ).

#include <string>
#include <string_view>

namespace flarnom {

// U+FF01..U+FF5E to U+0021..U+007E and the ideographic space U+3000 to a
// blank, in the whole name.
std::string FullWidthToHalfWidth(std::string_view name);

// Every letter of the whole name in Unicode lower or upper case.
std::string UnicodeLowerWholeName(std::string_view name);
std::string UnicodeUpperWholeName(std::string_view name);

// Each word of the name part (before the first dot) with its first letter in
// title case and the rest in lower case; the dot and the extension stay.
std::string UnicodeTitleNamePart(std::string_view name);

}  // namespace flarnom
