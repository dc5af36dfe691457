#pragma once
// Where valid UTF-8 sequences start and end, for the journals' strings.

#include <cstddef>
#include <string_view>

namespace flarnom {

// Length of the valid UTF-8 sequence of two to four bytes at text[pos] (no
// overlong form, no surrogate, nothing above U+10FFFF), or 0 when the bytes
// there are not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

}  // namespace flarnom
