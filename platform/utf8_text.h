#pragma once
// Where valid UTF-8 characters start and end, by ICU's strict reading: no
// overlong form, no surrogate, nothing above U+10FFFF.

#include <cstddef>
#include <string_view>

namespace flarnom {

// Length of the valid UTF-8 character at text[pos] (1 to 4 bytes), or 0 when
// the bytes there are not one.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);

// Whether all of `text` is valid UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace flarnom
