/*
 * Case changes, comparison and search over GB18030 text all step by CharLengthAt, which measures
 * one character from its leading bytes. No state is kept between calls, so a walk has to start on
 * a character boundary, or a trail byte may pass for a letter. AsciiLowerEveryByte alone skips
 * this walk.
 */
#include "platform/gb_text.h"

namespace flarnom {
namespace {

bool InRange(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

}  // namespace

std::size_t CharLengthAt(std::string_view text, std::size_t pos) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const std::size_t left = text.size() - pos;
  if (!InRange(at(pos), 0x81, 0xFE) || left < 2) return 1;
  const unsigned char second = at(pos + 1);
  if (InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE)) return 2;
  // 81 30 81 30 is one character of four bytes; cut after 81 30, the 81 counts alone and the 30 is
  // then read as a digit.
  if (InRange(second, 0x30, 0x39) && left >= 4 && InRange(at(pos + 2), 0x81, 0xFE) &&
      InRange(at(pos + 3), 0x30, 0x39)) {
    return 4;
  }
  return 1;
}

namespace {

template <typename Change>
std::string ChangeSingleBytes(std::string_view text, Change change) {
  std::string out(text);
  for (std::size_t pos = 0; pos < out.size();) {
    std::size_t len = CharLengthAt(out, pos);
    // In 81 61 the 61 stays, though it looks like "a": changing it would give another character.
    if (len == 1) out[pos] = change(out[pos]);
    pos += len;
  }
  return out;
}

char UpperByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

}  // namespace

char AsciiLowerByte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

std::string AsciiLowerEveryByte(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) c = AsciiLowerByte(c);
  return out;
}

std::string AsciiLower(std::string_view text) { return ChangeSingleBytes(text, AsciiLowerByte); }
std::string AsciiUpper(std::string_view text) { return ChangeSingleBytes(text, UpperByte); }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

// A `from` inside a character moves on to the next character's start.
std::size_t FindAtBoundary(std::string_view text, std::string_view needle, std::size_t from) {
  if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
  // Walk character starts; a match must begin on one and end on one.
  std::size_t pos = 0;
  while (pos < from && pos < text.size()) pos += CharLengthAt(text, pos);
  for (; pos + needle.size() <= text.size(); pos += CharLengthAt(text, pos)) {
    if (text.compare(pos, needle.size(), needle) != 0) continue;
    // Searching 81 41 for the single byte 81 matches at 0, but the character ends at 2, not 1, so
    // it is no hit.
    std::size_t end = pos;
    while (end < pos + needle.size()) end += CharLengthAt(text, end);
    if (end == pos + needle.size()) return pos;
  }
  return std::string_view::npos;
}

}  // namespace flarnom
