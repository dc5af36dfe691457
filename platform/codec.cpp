/*
 * Converts whole strings between the internal code page and UTF-8 by three routes, cheapest first:
 * ASCII is copied, other text goes through the character cache, and what the cache turns down is
 * converted whole by ICU. The cache fills its gaps by calling back into ConvertOne, so both later
 * routes end in Convert and share the same two converters.
 */
#include "platform/codec.h"

#include <unicode/ucnv.h>

#include <cstdio>
#include <stdexcept>

#include "platform/char_form_cache.h"
#include "platform/strict_converter.h"

namespace flarnom {
namespace {

// Throws instead of returning null, so a Codec that was constructed has both converters.
ConverterPtr OpenStrict(const char* name) {
  ConverterPtr converter = OpenStrictConverter(name);
  if (!converter) throw std::runtime_error(std::string("cannot open converter ") + name);
  return converter;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

struct Codec::Converters {
  ConverterPtr gb18030 = OpenStrict("gb18030");
  ConverterPtr utf8 = OpenStrict("UTF-8");
  CharFormCache cache;
};

Codec::Codec() : converters_(std::make_unique<Converters>()) {}
Codec::~Codec() = default;

// ASCII is the same in both; most names are ASCII, so skip ICU for them. Most
// other characters are looked up; the rare text the cache does not cover
// (four-byte characters, anything ill-formed) goes through ICU whole.
std::optional<std::string> Codec::Utf8ToInternal(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  // Capturing `this` alone keeps the callback within std::function's own room: no allocation.
  if (converters_->cache.Utf8ToGb(utf8, out, [this](std::string_view one, std::string& form) {
        return ConvertOne(converters_->utf8.get(), converters_->gb18030.get(), one, form);
      })) {
    return out;
  }
  // Starts again from the whole of the input; whatever the cache put into out is dropped.
  return Convert(converters_->utf8.get(), converters_->gb18030.get(), utf8, 2);
}

std::optional<std::string> Codec::InternalToUtf8(std::string_view internal) {
  std::string out;
  if (!AppendInternalAsUtf8(internal, out)) return std::nullopt;
  return out;
}

bool Codec::AppendInternalAsUtf8(std::string_view internal, std::string& out) {
  if (IsAscii(internal)) {
    out.append(internal);
    return true;
  }
  const std::size_t start = out.size();
  // A two-byte character mostly becomes three bytes of UTF-8, hence half as much again.
  out.reserve(start + internal.size() * 3 / 2);
  if (converters_->cache.GbToUtf8(internal, out, [this](std::string_view one, std::string& form) {
        return ConvertOne(converters_->gb18030.get(), converters_->utf8.get(), one, form);
      })) {
    return true;
  }
  // The cache may have stopped midway, so its part is cut off before the text is converted anew.
  // This also keeps the promise that out is unchanged on failure.
  out.resize(start);
  auto converted = Convert(converters_->gb18030.get(), converters_->utf8.get(), internal, 2);
  if (converted) out.append(*converted);
  return converted.has_value();
}

bool Codec::ConvertOne(UConverter* from, UConverter* to, std::string_view character,
                       std::string& form) {
  auto converted = Convert(from, to, character, 2);
  if (converted) form = std::move(*converted);
  return converted.has_value();
}

// The output starts at growth times the input plus 16 bytes and doubles until the result fits: 3
// bytes with growth 2 get 22, then 44.
std::optional<std::string> Codec::Convert(UConverter* from, UConverter* to, std::string_view in,
                                          std::size_t growth) {
  std::string out(in.size() * growth + 16, '\0');
  for (;;) {
    ucnv_reset(from);
    ucnv_reset(to);
    UErrorCode status = U_ZERO_ERROR;
    char* target = out.data();
    // Each round begins at the start of the input again, with both converters reset, as the output
    // of the round before is thrown away.
    const char* source = in.data();
    // With no pivot buffer given, ICU uses one of its own for the call, which it allows only when
    // the text is flushed in that same call.
    ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, in.data() + in.size(),
                   nullptr, nullptr, nullptr, nullptr, /*reset=*/true, /*flush=*/true, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(out.size() * 2, '\0');
      continue;
    }
    if (U_FAILURE(status) || source != in.data() + in.size()) return std::nullopt;
    out.resize(static_cast<std::size_t>(target - out.data()));
    return out;
  }
}

// The backslash is escaped too, as \x5C, so an escape in the result cannot be confused with the
// same characters in the input.
std::string EscapeBytes(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    // Were char signed, a byte such as 0xB0 would reach the format as a negative int and print as
    // FFFFFFB0.
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out.push_back(c);
    } else {
      // Room for the backslash, the x, two digits and the closing NUL.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      out += buf;
    }
  }
  return out;
}

}  // namespace flarnom
