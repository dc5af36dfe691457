#pragma once
// The one character walker over GB18030 byte strings (the internal code page).
// A character is 1 byte (00-7F, or any byte that starts no valid sequence),
// 2 bytes (lead 81-FE, trail 40-7E or 80-FE) or 4 bytes (81-FE, 30-39, 81-FE, 30-39).
// Trail bytes can be ASCII letters, digits, "\" or "|", so everything that looks
// at letters, separators or digits must step by characters, never by bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace flarnom {

// Length in bytes of the character that starts at text[pos] (pos < text.size()).
// A truncated or invalid multi-byte sequence counts as a one-byte character,
// so every byte belongs to exactly one character.
std::size_t CharLengthAt(std::string_view text, std::size_t pos);

// Calls fn(character) for each character, in order.
template <typename Fn>
void ForEachChar(std::string_view text, Fn&& fn) {
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t len = CharLengthAt(text, pos);
    fn(text.substr(pos, len));
    pos += len;
  }
}

// ASCII-only case changes that never touch a byte of a multi-byte character.
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

// One byte lower-cased when it is an ASCII capital letter.
char AsciiLowerByte(char c);

// Every byte lower-cased by AsciiLowerByte, characters not looked at: for
// markup whose charset is not known yet, where only ASCII bytes are compared.
std::string AsciiLowerEveryByte(std::string_view bytes);

// Letter-case-insensitive comparison of ASCII letters, character-aware.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Position of the first occurrence of `needle` in `text` at or after `from` that
// starts on a character boundary and ends on one; npos when there is none.
std::size_t FindAtBoundary(std::string_view text, std::string_view needle, std::size_t from = 0);

}  // namespace flarnom
