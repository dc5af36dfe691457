#include "platform/listing_order.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>

#include "platform/ntfs_upcase.h"

namespace flarnom {
namespace {

// Appends the UTF-16 form of the name, each code unit upper-cased as NTFS does
// it: a character beyond U+FFFF stays as it is. A byte that is not UTF-8 sorts
// as a lone low surrogate of its value, so such names still get a fixed place.
void AppendOrderKey(const std::string& diskName, NtfsUpcaseTable upcase, std::u16string& keys) {
  const auto* s = reinterpret_cast<const uint8_t*>(diskName.data());
  const int32_t length = static_cast<int32_t>(diskName.size());
  for (int32_t i = 0; i < length;) {
    if (s[i] < 0x80) {  // most names are mostly ASCII: no look-up for those
      const char16_t c = s[i++];
      keys.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c);
      continue;
    }
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      keys.push_back(static_cast<char16_t>(0xDC00 | s[start]));
      i = start + 1;
      continue;
    }
    if (U16_LENGTH(c) == 1) {
      keys.push_back(upcase.Upper(static_cast<char16_t>(c)));
    } else {
      keys.push_back(U16_LEAD(c));
      keys.push_back(U16_TRAIL(c));
    }
  }
}

}  // namespace

void SortAsListed(std::vector<FolderEntry>& entries) {
  // Every key in one buffer: a folder's listing is sorted with two allocations, not one a name.
  std::u16string keys;
  std::vector<std::size_t> ends(entries.size());
  std::size_t bytes = 0;
  for (const FolderEntry& e : entries) bytes += e.diskName.size();
  keys.reserve(bytes);
  const NtfsUpcaseTable upcase = NtfsUpcase();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    AppendOrderKey(entries[i].diskName, upcase, keys);
    ends[i] = keys.size();
  }
  const auto key = [&](std::size_t i) {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::u16string_view(keys).substr(begin, ends[i] - begin);
  };
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Names equal after upper-casing (possible on Linux) keep a fixed order by their bytes.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const std::u16string_view ka = key(a), kb = key(b);
    if (ka != kb) return ka < kb;
    return entries[a].diskName < entries[b].diskName;
  });
  std::vector<FolderEntry> sorted;
  sorted.reserve(entries.size());
  for (std::size_t i : order) sorted.push_back(std::move(entries[i]));
  entries = std::move(sorted);
}

}  // namespace flarnom
