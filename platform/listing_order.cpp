#include "platform/listing_order.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/ntfs_upcase.h"

namespace flarnom {
namespace {

constexpr char16_t AsciiUpper(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 0x20) : c;
}

bool IsAscii(const std::string& name) {
  uint8_t any = 0;
  for (const char c : name) any |= static_cast<uint8_t>(c);
  return any < 0x80;
}

// Appends the UTF-16 form of the name, each code unit upper-cased as NTFS does
// it: a character beyond U+FFFF stays as it is. A byte that is not UTF-8 sorts
// as a lone low surrogate of its value, so such names still get a fixed place.
void AppendOrderKey(const std::string& diskName, NtfsUpcaseTable upcase, std::u16string& keys) {
  const auto* s = reinterpret_cast<const uint8_t*>(diskName.data());
  const int32_t length = static_cast<int32_t>(diskName.size());
  for (int32_t i = 0; i < length;) {
    if (s[i] < 0x80) {  // most names are mostly ASCII: no look-up for those
      keys.push_back(AsciiUpper(s[i++]));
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

// A name's order key: an ASCII name's key is its own bytes upper-cased one by
// one, so only the other names get a key of their own.
constexpr uint32_t kHeadUnits = 12;

struct SortItem {
  // The key's first kHeadUnits code units, four a word, the first in the high
  // bits, 0 past its end (no name holds U+0000): most names are told apart by
  // these alone, names of one pattern ("Report 007111.c") too.
  std::array<uint64_t, kHeadUnits / 4> head;
  const void* key;  // the name's bytes (ascii) or its UTF-16 key
  uint32_t length;  // in bytes or in code units
  bool ascii;
  uint32_t index;  // in the listing
  char16_t Unit(uint32_t i) const {
    return ascii ? AsciiUpper(static_cast<const uint8_t*>(key)[i])
                 : static_cast<const char16_t*>(key)[i];
  }
};

void SetKeyHead(SortItem& item) {
  std::array<char16_t, kHeadUnits> units{};  // 0 past the key's end
  const uint32_t length = std::min(item.length, kHeadUnits);
  if (item.ascii) {
    const auto* bytes = static_cast<const uint8_t*>(item.key);
    for (uint32_t i = 0; i < length; ++i) units[i] = AsciiUpper(bytes[i]);
  } else {
    std::memcpy(units.data(), item.key, length * sizeof(char16_t));
  }
  for (uint32_t word = 0; word < item.head.size(); ++word) {
    item.head[word] = uint64_t{units[word * 4]} << 48 | uint64_t{units[word * 4 + 1]} << 32 |
                      uint64_t{units[word * 4 + 2]} << 16 | units[word * 4 + 3];
  }
}

// <0, 0 or >0 as the keys compare: code unit by code unit from `from` (the
// units before it being equal), then by length.
int CompareKeys(const SortItem& a, const SortItem& b, uint32_t from) {
  const uint32_t common = std::min(a.length, b.length);
  if (a.ascii && b.ascii) {
    const auto* x = static_cast<const uint8_t*>(a.key);
    const auto* y = static_cast<const uint8_t*>(b.key);
    for (uint32_t i = from; i < common; ++i) {
      if (x[i] != y[i] && AsciiUpper(x[i]) != AsciiUpper(y[i])) {
        return AsciiUpper(x[i]) < AsciiUpper(y[i]) ? -1 : 1;
      }
    }
  } else {
    for (uint32_t i = from; i < common; ++i) {
      const char16_t x = a.Unit(i), y = b.Unit(i);
      if (x != y) return x < y ? -1 : 1;
    }
  }
  return a.length == b.length ? 0 : a.length < b.length ? -1 : 1;
}

}  // namespace

void SortAsListed(std::vector<FolderEntry>& entries) {
  // The keys that are needed in one buffer: a folder's listing is sorted with a few
  // allocations, not one a name.
  std::u16string keys;
  std::vector<SortItem> items(entries.size());
  std::size_t wideBytes = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& name = entries[i].diskName;
    items[i].index = static_cast<uint32_t>(i);
    items[i].ascii = IsAscii(name);
    if (items[i].ascii) {
      items[i].key = name.data();
      items[i].length = static_cast<uint32_t>(name.size());
    } else {
      wideBytes += name.size();
    }
  }
  keys.reserve(wideBytes);  // never more units than bytes: no move of the buffer below
  const NtfsUpcaseTable upcase = NtfsUpcase();
  for (SortItem& item : items) {
    if (item.ascii) continue;
    const std::size_t begin = keys.size();
    AppendOrderKey(entries[item.index].diskName, upcase, keys);
    item.key = keys.data() + begin;
    item.length = static_cast<uint32_t>(keys.size() - begin);
  }
  for (SortItem& item : items) SetKeyHead(item);
  // Names equal after upper-casing (possible on Linux) keep a fixed order by their bytes.
  std::sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) {
    for (std::size_t word = 0; word < a.head.size(); ++word) {
      if (a.head[word] != b.head[word]) return a.head[word] < b.head[word];
    }
    if (const int order = CompareKeys(a, b, kHeadUnits)) return order < 0;
    return entries[a.index].diskName < entries[b.index].diskName;
  });
  // Entries move into their places along the permutation's cycles, in the
  // listing's own vector: a folder of millions of names is not held twice.
  std::vector<uint32_t> from(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) from[i] = items[i].index;
  items = {};
  constexpr uint32_t kPlaced = UINT32_MAX;
  for (std::size_t start = 0; start < from.size(); ++start) {
    if (from[start] == kPlaced || from[start] == start) continue;
    FolderEntry held = std::move(entries[start]);
    std::size_t at = start;
    while (from[at] != start) {
      const uint32_t next = from[at];
      entries[at] = std::move(entries[next]);
      from[at] = kPlaced;
      at = next;
    }
    entries[at] = std::move(held);
    from[at] = kPlaced;
  }
}

}  // namespace flarnom
