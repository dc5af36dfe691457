#include "formats/pinyin_initials.h"

namespace flarnom {

// Placeholder until the initials table lands.
std::string PinyinInitialsName(std::string_view name, int32_t) { return std::string(name); }
std::string TextToPinyinInitials(std::string_view text) { return std::string(text); }
char PinyinInitialOf(std::string_view) { return 0; }

}  // namespace flarnom
