#include "core/shown_text.h"

#include <algorithm>

#include "platform/gb_text.h"

namespace flarnom {
namespace {

// The code point of a control character, or -1. C1 controls are the first 32
// four-byte characters: 81 30 81 30 (U+0080) to 81 30 84 31 (U+009F).
int ControlCodePoint(std::string_view c) {
  const auto byte = [&c](std::size_t i) { return static_cast<unsigned char>(c[i]); };
  if (c.size() == 1) return byte(0) < 0x20 || byte(0) == 0x7F ? byte(0) : -1;
  if (c.size() != 4 || byte(0) != 0x81 || byte(1) != 0x30) return -1;
  const int index = (byte(2) - 0x81) * 10 + (byte(3) - 0x30);
  return index < 32 ? 0x80 + index : -1;
}

}  // namespace

// Every control character has a byte below 0x20, 0x7F, or starts with 0x81:
// text without those is kept whole.
bool ShownAsIs(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return b < 0x20 || b == 0x7F || b == 0x81;
  });
}

std::string ShownText(std::string_view text) {
  if (ShownAsIs(text)) return std::string(text);
  std::string shown;
  shown.reserve(text.size());
  ForEachChar(text, [&shown](std::string_view c) {
    const int control = ControlCodePoint(c);
    if (control < 0) {
      shown.append(c);
      return;
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    shown.append("\\x").append(1, kHex[control >> 4]).append(1, kHex[control & 0xF]);
  });
  return shown;
}

}  // namespace flarnom
