/*
 * Converts text between GB18030 and UTF-8 a character at a time, through two tables that fill as
 * characters are met. Each direction walks its input, works out a table index and asks Lookup for
 * the stored form; the caller's converter runs only when a slot is still empty. A false return can
 * come midway, with earlier characters already appended.
 */
#include "platform/char_form_cache.h"

#include <unicode/utf8.h>

#include <algorithm>

namespace flarnom {
namespace {

// Trail 0x7F is not valid but keeps its slot, so the index stays a plain product: 0xFE 0xFE gives
// 125 * 191 + 190 = 24065, the last one.
constexpr std::size_t kGbTwoByteCount = 126 * 191;  // leads 0x81-0xFE, trails 0x40-0xFE
constexpr std::size_t kBmpCount = 0x10000;

bool IsAsciiByte(unsigned char b) { return b < 0x80; }

}  // namespace

const CharFormCache::Form* CharFormCache::Lookup(std::vector<Form>& table, std::size_t index,
                                                 std::size_t tableSize, std::string_view character,
                                                 const ConvertOne& convert) {
  if (table.empty()) table.resize(tableSize);
  Form& form = table[index];
  if (form.size == 0) {
    std::string converted;
    if (!convert(character, converted) || converted.empty() ||
        converted.size() > form.bytes.size()) {
      // A failure is remembered too, so the converter is not asked again. 0xFF cannot be taken for
      // a length, as a form holds at most four bytes.
      form.size = kNoForm;
    } else {
      form.size = static_cast<uint8_t>(converted.size());
      std::copy(converted.begin(), converted.end(), form.bytes.begin());
    }
  }
  return form.size == kNoForm ? nullptr : &form;
}

bool CharFormCache::GbToUtf8(std::string_view gb, std::string& out, const ConvertOne& convert) {
  const auto* s = reinterpret_cast<const unsigned char*>(gb.data());
  for (std::size_t i = 0; i < gb.size();) {
    if (IsAsciiByte(s[i])) {
      const std::size_t start = i;
      while (i < gb.size() && IsAsciiByte(s[i])) ++i;
      out.append(gb.substr(start, i - start));  // a run of ASCII at once
      continue;
    }
    // A two-byte character: lead 0x81-0xFE, trail 0x40-0x7E or 0x80-0xFE.
    if (s[i] < 0x81 || s[i] > 0xFE || i + 1 >= gb.size()) return false;
    const unsigned char trail = s[i + 1];
    // Four-byte characters have a second byte of 0x30 to 0x39, so they end here.
    if (trail < 0x40 || trail == 0x7F || trail > 0xFE) return false;
    // For example, 0xB0 0xA1 gives 47 * 191 + 97 = 9074.
    const std::size_t index = (s[i] - 0x81u) * 191u + (trail - 0x40u);
    const Form* form = Lookup(gbTwoByte_, index, kGbTwoByteCount, gb.substr(i, 2), convert);
    if (!form) return false;
    out.append(form->bytes.data(), form->size);
    i += 2;
  }
  return true;
}

bool CharFormCache::Utf8ToGb(std::string_view utf8, std::string& out, const ConvertOne& convert) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    if (IsAsciiByte(s[i])) {
      out.push_back(static_cast<char>(s[i++]));
      continue;
    }
    // U8_NEXT moves i past the whole character: E4 B8 AD at 0 gives U+4E2D and leaves i at 3.
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);  // negative for anything ill-formed, surrogates too
    if (c < 0 || c >= static_cast<UChar32>(kBmpCount)) return false;
    const Form* form = Lookup(
        bmp_, static_cast<std::size_t>(c), kBmpCount,
        utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)), convert);
    if (!form) return false;
    out.append(form->bytes.data(), form->size);
  }
  return true;
}

}  // namespace flarnom
