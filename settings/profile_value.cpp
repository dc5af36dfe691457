/*
 * Turns stored profile values into texts and numbers, and cuts texts to what one line can store.
 * ReadableText works on what was read, StorableText on what is to be written. ParseProfileInteger
 * expects text that is already trimmed and unquoted, since a blank or a quote in it is no digit.
 */
#include "settings/profile_value.h"

#include "platform/gb_text.h"

namespace flarnom {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Unquote(std::string_view text) {
  // The size check keeps a lone quote from being taken as its own pair.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

std::string_view CutAtCharBoundary(std::string_view text, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + CharLengthAt(text, end);
    if (next > maxBytes) break;
    end = next;
  }
  return text.substr(0, end);
}

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string ReadableText(std::string_view stored) {
  stored = stored.substr(0, stored.find('\0'));
  return std::string(CutAtCharBoundary(Unquote(TrimBlanks(stored)), kMaxValueBytes));
}

std::optional<int32_t> ParseProfileInteger(std::string_view text) {
  bool negative = false;
  int base = 10;
  // Sign and hex prefix exclude each other: "-0x10" gives nullopt because "x" is no decimal digit.
  if (text.starts_with('-')) {
    negative = true;
    text.remove_prefix(1);
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.starts_with('$')) {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  const int64_t limit = negative ? int64_t{INT32_MAX} + 1 : int64_t{INT32_MAX};
  int64_t value = 0;
  for (char c : text) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    // Checking after each digit keeps the int64_t from overflowing, however long the text is.
    if (value > limit) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

std::string_view StorableText(std::string_view text) {
  // The length 3 is needed: without it the view would end before the NUL.
  return text.substr(0, text.find_first_of(std::string_view("\r\n\0", 3)));
}

}  // namespace flarnom
