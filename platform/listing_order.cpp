#include "platform/listing_order.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>

namespace flarnom {
namespace {

// The UTF-16 form of the upper-cased name. A byte that is not UTF-8 sorts as
// a lone low surrogate of its value, so such names still get a fixed place.
std::u16string OrderKey(const std::string& diskName) {
  std::u16string key;
  key.reserve(diskName.size());
  const auto* s = reinterpret_cast<const uint8_t*>(diskName.data());
  const int32_t length = static_cast<int32_t>(diskName.size());
  for (int32_t i = 0; i < length;) {
    if (s[i] < 0x80) {  // most names are mostly ASCII: no look-up for those
      const char16_t c = s[i++];
      key.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c);
      continue;
    }
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      key.push_back(static_cast<char16_t>(0xDC00 | s[start]));
      i = start + 1;
      continue;
    }
    c = u_toupper(c);
    if (U16_LENGTH(c) == 1) {
      key.push_back(static_cast<char16_t>(c));
    } else {
      key.push_back(static_cast<char16_t>(U16_LEAD(c)));
      key.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
  }
  return key;
}

}  // namespace

void SortAsListed(std::vector<FolderEntry>& entries) {
  std::vector<std::u16string> keys;
  keys.reserve(entries.size());
  for (const FolderEntry& e : entries) keys.push_back(OrderKey(e.diskName));
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Names equal after upper-casing (possible on Linux) keep a fixed order by their bytes.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (keys[a] != keys[b]) return keys[a] < keys[b];
    return entries[a].diskName < entries[b].diskName;
  });
  std::vector<FolderEntry> sorted;
  sorted.reserve(entries.size());
  for (std::size_t i : order) sorted.push_back(std::move(entries[i]));
  entries = std::move(sorted);
}

}  // namespace flarnom
