#pragma once
// How a value stored in a profile file reads as text or as a number, and what
// of a text can be stored. Values are bytes in the internal code page.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace flarnom {

// The longest text a value reads as; the rest of a longer value is cut.
inline constexpr std::size_t kMaxValueBytes = 2047;

// `text` without the blanks (space, tab) around it. Blank bytes never occur
// inside a multi-byte character, so the ends can be looked at byte by byte.
std::string_view TrimBlanks(std::string_view text);

// The text a stored value reads as: it ends at a NUL byte, blanks (space, tab)
// around it are dropped, then one pair of enclosing quotes (" or '), and it is
// cut to kMaxValueBytes without splitting a character.
std::string ReadableText(std::string_view stored);

// A decimal number with an optional "-", or a hexadecimal one after "0x",
// "0X" or "$", that fits 32 signed bits; nullopt for anything else.
std::optional<int32_t> ParseProfileInteger(std::string_view text);

// What of `text` can be stored: a line break would split the entry's line and
// a NUL would end the value, so the value ends before the first of either.
std::string_view StorableText(std::string_view text);

}  // namespace flarnom
