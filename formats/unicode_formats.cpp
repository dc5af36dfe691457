/*
 * Runs each format on the UTF-8 form of the name through ChangeAsUtf8, which also brings the
 * result back to the internal code page. Width changes are a fixed shift of code points, while the
 * case changes share one ICU wrapper and differ in the mapping they pass to it. Title case splits
 * off the extension before converting; the other formats change the extension too.
 */
#include "formats/unicode_formats.h"

#include <unicode/ucasemap.h>
#include <unicode/utf8.h>

#include <memory>

#include "formats/utf8_runs.h"
#include "platform/file_name_parts.h"

namespace flarnom {
namespace {

constexpr char32_t kIdeographicSpace = 0x3000;
constexpr char32_t kFullWidthFirst = 0xFF01;
constexpr char32_t kFullWidthLast = 0xFF5E;
// This is 0xFEE0: the full-width A at U+FF21 less 0xFEE0 gives 0x41, the ASCII A.
constexpr char32_t kFullWidthOffset = kFullWidthFirst - 0x21;

std::string HalfWidthUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t at = 0; at < length;) {
    const int32_t start = at;
    UChar32 c = 0;
    // Moves `at` past the character and makes c negative for an ill-formed sequence, which then
    // matches neither range and is copied byte for byte.
    U8_NEXT(bytes, at, length, c);
    if (c == static_cast<UChar32>(kIdeographicSpace)) {
      out.push_back(' ');
    } else if (c >= static_cast<UChar32>(kFullWidthFirst) &&
               c <= static_cast<UChar32>(kFullWidthLast)) {
      out.push_back(static_cast<char>(c - static_cast<UChar32>(kFullWidthOffset)));
    } else {
      out.append(utf8.substr(start, at - start));
    }
  }
  return out;
}

using CaseMapping = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

// `utf8` through one of ICU's case mappings, with the root locale's rules.
std::string MapCase(std::string_view utf8, CaseMapping mapping) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCaseMap, void (*)(UCaseMap*)> map(ucasemap_open("", 0, &status), ucasemap_close);
  if (U_FAILURE(status)) return std::string(utf8);
  const auto length = static_cast<int32_t>(utf8.size());
  // Case mapping can lengthen the text; the spare bytes often save the second call.
  std::string out(utf8.size() + 16, '\0');
  int32_t needed = mapping(map.get(), out.data(), static_cast<int32_t>(out.size()), utf8.data(),
                           length, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    // ICU functions return at once when handed a failed status, so it must be cleared before the
    // retry. The first call has already reported the full length needed.
    status = U_ZERO_ERROR;
    out.assign(static_cast<std::size_t>(needed), '\0');
    needed = mapping(map.get(), out.data(), needed, utf8.data(), length, &status);
  }
  // An exactly filled buffer has no room for a closing NUL; ICU gives only a warning for that,
  // which does not count as a failure.
  if (U_FAILURE(status)) return std::string(utf8);
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

// Gives the title mapping the same signature as the other two. Dropping const works because
// MapCase opens a new, non-const map for each call.
int32_t ToTitle(const UCaseMap* map, char* dest, int32_t capacity, const char* src, int32_t length,
                UErrorCode* status) {
  // ucasemap_utf8ToTitle takes a map it may set a word iterator on.
  return ucasemap_utf8ToTitle(const_cast<UCaseMap*>(map), dest, capacity, src, length, status);
}

}  // namespace

std::string FullWidthToHalfWidth(std::string_view name) {
  return ChangeAsUtf8(name, HalfWidthUtf8);
}

std::string UnicodeLowerWholeName(std::string_view name) {
  return ChangeAsUtf8(name,
                      [](std::string_view utf8) { return MapCase(utf8, ucasemap_utf8ToLower); });
}

std::string UnicodeUpperWholeName(std::string_view name) {
  return ChangeAsUtf8(name,
                      [](std::string_view utf8) { return MapCase(utf8, ucasemap_utf8ToUpper); });
}

// The extension bypasses the conversion, so "hello world.TXT" becomes "Hello World.TXT".
std::string UnicodeTitleNamePart(std::string_view name) {
  const NameParts parts = SplitAtFirstDot(name);
  return ChangeAsUtf8(parts.base, [](std::string_view utf8) { return MapCase(utf8, ToTitle); }) +
         std::string(parts.extension);
}

}  // namespace flarnom
