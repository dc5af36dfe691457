#include "formats/pinyin_initials.h"

#include "formats/unihan_initials.h"
#include "platform/file_name_parts.h"
#include "platform/gb_text.h"

namespace flarnom {
namespace {

// GB2312 level 1 (B0A1..D7F9) is ordered by reading; each row starts at the
// first character whose reading begins with its letter and runs up to the
// next row. No reading begins with i, u or v.
struct PinyinInitialRow {
  uint16_t first;
  uint16_t last;
  char letter;
};

constexpr PinyinInitialRow kPinyinInitialTable[] = {
    {0xB0A1, 0xB0C4, 'a'}, {0xB0C5, 0xB2C0, 'b'}, {0xB2C1, 0xB4ED, 'c'}, {0xB4EE, 0xB6E9, 'd'},
    {0xB6EA, 0xB7A1, 'e'}, {0xB7A2, 0xB8C0, 'f'}, {0xB8C1, 0xB9FD, 'g'}, {0xB9FE, 0xBBF6, 'h'},
    {0xBBF7, 0xBFA5, 'j'}, {0xBFA6, 0xC0AB, 'k'}, {0xC0AC, 0xC2E7, 'l'}, {0xC2E8, 0xC4C2, 'm'},
    {0xC4C3, 0xC5B5, 'n'}, {0xC5B6, 0xC5BD, 'o'}, {0xC5BE, 0xC6D9, 'p'}, {0xC6DA, 0xC8BA, 'q'},
    {0xC8BB, 0xC8F5, 'r'}, {0xC8F6, 0xCBF9, 's'}, {0xCBFA, 0xCDD9, 't'}, {0xCDDA, 0xCEF3, 'w'},
    {0xCEF4, 0xD1B8, 'x'}, {0xD1B9, 0xD4D0, 'y'}, {0xD4D1, 0xD7F9, 'z'},
};

// The row letter of a GB2312 level-1 character, or 0 for any other character.
// GBK extension characters between the rows (trail byte below A1) are not
// ordered by reading, so they are left to Unihan.
char Gb2312LevelOneInitial(std::string_view character) {
  if (character.size() != 2) return 0;
  const auto lead = static_cast<unsigned char>(character[0]);
  const auto trail = static_cast<unsigned char>(character[1]);
  if (trail < 0xA1) return 0;
  const unsigned code = lead * 256u + trail;
  for (const PinyinInitialRow& row : kPinyinInitialTable) {
    if (code >= row.first && code <= row.last) return row.letter;
  }
  return 0;
}

}  // namespace

std::string PinyinInitialsName(std::string_view name, int32_t) {
  const NameParts parts = SplitAtFirstDot(name);
  return TextToPinyinInitials(parts.base) + std::string(parts.extension);
}

std::string TextToPinyinInitials(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachChar(text, [&](std::string_view character) {
    const char initial = PinyinInitialOf(character);
    if (initial != 0) {
      out.push_back(initial);
    } else {
      out.append(character);
    }
  });
  return out;
}

char PinyinInitialOf(std::string_view character) {
  if (character.size() < 2 || CharLengthAt(character, 0) != character.size()) return 0;
  const char level_one = Gb2312LevelOneInitial(character);
  return level_one != 0 ? level_one : UnihanInitialOf(character);
}

}  // namespace flarnom
