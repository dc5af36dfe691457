#include "platform/legacy_names.h"

#include <algorithm>
#include <utility>

#include "platform/charset_converter.h"
#include "platform/codec.h"
#include "platform/utf8_text.h"

namespace flarnom {

namespace {

bool IsOneKnownEncoding(const std::string& charset) {
  return !charset.empty() && CharsetConverter::Open(charset) != nullptr;
}

// The encoding names are in, and the one a program misread them in ("" for none).
std::pair<std::string, std::string> SplitEncodings(const std::string& charset) {
  const std::size_t at = charset.find(kMisreadSeparator);
  if (at == std::string::npos) return {charset, {}};
  return {charset.substr(0, at), charset.substr(at + 1)};
}

// The bytes a misreading program took `utf8` for: each of its characters in
// `misread`; nullopt when one has none there, or when none is 0xB0 or more.
// GBK's characters nearly all hold such a byte (its first for GB2312's), and
// IBM437 gives those its box-drawing, Greek and mathematical signs, while the
// accented letters of Western names (Müller, naïve, Ångström) lie below: they
// were never misread GBK and stay as they are.
std::optional<std::string> MisreadBytes(std::string_view utf8, const std::string& misread) {
  // An ASCII name has no such byte: most names are, and need no converter.
  const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return std::nullopt;
  const std::unique_ptr<CharsetConverter> converter =
      CharsetConverter::Open("UTF-8", misread.c_str());
  std::string bytes;
  if (!converter || !converter->Convert(utf8, true, bytes)) return std::nullopt;
  const bool misreadLooking = std::any_of(
      bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xB0; });
  if (!misreadLooking) return std::nullopt;
  return bytes;
}

}  // namespace

bool IsKnownEncoding(const std::string& charset) {
  const auto [in, misread] = SplitEncodings(charset);
  if (charset.find(kMisreadSeparator) == std::string::npos) return IsOneKnownEncoding(in);
  return IsOneKnownEncoding(in) && IsOneKnownEncoding(misread);
}

namespace {

// A control character or one of the private use area: what a converter gives
// for bytes the encoding leaves unassigned (ICU's Big5 maps 0xFF there), no
// character a name was written with.
bool IsStandIn(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

// The code point of the valid UTF-8 character of `length` bytes at text[pos].
char32_t CodePointAt(std::string_view text, std::size_t pos, std::size_t length) {
  constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c = static_cast<unsigned char>(text[pos]) & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) {
    c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  }
  return c;
}

bool HoldsStandIns(std::string_view internal, Codec& codec) {
  const std::optional<std::string> utf8 = codec.InternalToUtf8(internal);
  if (!utf8) return true;
  for (std::size_t i = 0; i < utf8->size();) {
    const std::size_t length = Utf8CharLength(*utf8, i);
    if (length == 0 || IsStandIn(CodePointAt(*utf8, i, length))) return true;
    i += length;
  }
  return false;
}

}  // namespace

std::optional<std::string> DecodeLegacyName(std::string_view bytes, const std::string& charset) {
  // A converter is spent by a failure, and such names are few: one a name.
  const std::unique_ptr<CharsetConverter> converter = CharsetConverter::Open(charset);
  std::string out;
  if (!converter || !converter->Convert(bytes, true, out) || out.empty()) return std::nullopt;
  Codec codec;
  if (HoldsStandIns(out, codec)) return std::nullopt;
  return out;
}

void RereadLegacyNames(std::vector<FolderEntry>& entries, const std::string& charset) {
  const auto [in, misread] = SplitEncodings(charset);
  for (FolderEntry& e : entries) {
    if (e.convertible && !e.legacy) {  // UTF-8
      if (misread.empty()) continue;
      const std::optional<std::string> bytes = MisreadBytes(e.diskName, misread);
      std::optional<std::string> text = bytes ? DecodeLegacyName(*bytes, in) : std::nullopt;
      if (!text || text->find('/') != std::string::npos) continue;
      e.repairedName = std::move(*text);
      continue;
    }
    std::optional<std::string> text = DecodeLegacyName(e.diskName, in);
    // A text holding "/" would name a path, not a file.
    const bool usable = text && text->find('/') == std::string::npos;
    e.convertible = e.legacy = usable;
    e.name = usable ? std::move(*text) : std::string();
  }
}

}  // namespace flarnom
