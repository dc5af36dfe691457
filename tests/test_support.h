#pragma once
// Helpers shared by the core tests.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/reason_english.h"
#include "platform/codec.h"

namespace flarnom {

// A reason in a failure message, as the command line gives it.
inline std::ostream& operator<<(std::ostream& out, const Reason& reason) {
  return out << EnglishReason(reason);
}

}  // namespace flarnom

namespace flarnom::test {

// A UTF-8 literal in the internal code page, so tests can be written in plain text.
inline std::string Gb(std::string_view utf8) {
  Codec codec;
  auto out = codec.Utf8ToInternal(utf8);
  return out ? *out : std::string("<not UTF-8>");
}

// Internal text back to UTF-8 for readable failure messages.
inline std::string Utf8(std::string_view internal) {
  Codec codec;
  auto out = codec.InternalToUtf8(internal);
  return out ? *out : EscapeBytes(internal);
}

// The reason as the command line gives it; empty for none.
inline std::string English(const Reason* reason) { return reason ? EnglishReason(*reason) : ""; }
inline std::string English(const std::optional<Reason>& reason) {
  return English(reason ? &*reason : nullptr);
}

}  // namespace flarnom::test
