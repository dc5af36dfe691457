#include "platform/utf8_text.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace flarnom {

std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
  // A character takes at most 4 bytes: ICU's offsets are 32-bit, the text need not be.
  const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size() - pos, 4));
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data() + pos);
  int32_t end = 0;
  UChar32 c;
  U8_NEXT(bytes, end, length, c);
  return c < 0 ? 0 : static_cast<std::size_t>(end);
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = Utf8CharLength(text, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

}  // namespace flarnom
