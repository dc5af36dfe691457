/*
 * Turns the text of controls into option values, stripping blank bytes from both ends or parsing a
 * whole number with a fallback.
 */
#include "core/rename_options.h"

#include <charconv>

namespace flarnom {

std::string TrimControlBytes(std::string_view text) {
  // Unsigned, since a signed char would make bytes from 0x80 up negative and count them as blanks.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

int32_t SpinEditValue(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must parse: "12a" leaves ptr short of the end and gives 1.
  if (ec != std::errc() || ptr != end || text.empty()) return 1;
  return value;
}

}  // namespace flarnom
