#pragma once
// Helpers shared by the core tests.

#include <string>
#include <string_view>

#include "platform/codec.h"

namespace flarnom::test {

// One Codec per thread for the helpers below: making one loads ICU's
// converters, which costs more than the conversions the tests ask of it.
inline Codec& HelperCodec() {
  thread_local Codec codec;
  return codec;
}

// A UTF-8 literal in the internal code page, so tests can be written in plain text.
inline std::string Gb(std::string_view utf8) {
  auto out = HelperCodec().Utf8ToInternal(utf8);
  return out ? *out : std::string("<not UTF-8>");
}

// Internal text back to UTF-8 for readable failure messages.
inline std::string Utf8(std::string_view internal) {
  auto out = HelperCodec().InternalToUtf8(internal);
  return out ? *out : EscapeBytes(internal);
}

}  // namespace flarnom::test
