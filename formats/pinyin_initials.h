#pragma once
// Chinese characters of a name part turned into lowercase pinyin initials.

#include <cstdint>
#include <string>
#include <string_view>

namespace flarnom {

// The name part (before the first dot) through TextToPinyinInitials; the dot
// and the extension stay. The counter plays no part.
std::string PinyinInitialsName(std::string_view name, int32_t counter);

// Each Chinese character replaced by its initial; everything else unchanged.
std::string TextToPinyinInitials(std::string_view text);

// The lowercase initial of one multi-byte character, or 0 when it has none.
char PinyinInitialOf(std::string_view character);

}  // namespace flarnom
