/*
 * Checks how Chinese characters in GB-encoded text become the first letters of their readings, at
 * three levels: one character, a run of text and a whole file name whose extension must stay.
 * Readable cases go through Gb and Utf8, while raw byte strings pin exact codes and malformed
 * input. A last sweep over the two-byte codes looks at the results as a whole.
 */
#include "formats/pinyin_initials.h"

#include <gtest/gtest.h>

#include "core/texts.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;
using test::Utf8;

TEST(PinyinInitials, Names) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"hi,您好I am Zorvik.Net", "hi,nhI am Zorvik.Net"},
      {"中国", "zg"},
      {"文档.文本", "wd.文本"},
      {".htaccess", ".htaccess"},
      {"", ""},
      {"ReadMe FIRST.Txt", "ReadMe FIRST.Txt"},
      {"a.b.c", "a.b.c"},
      {"（草稿）报告.doc", "（cg）bg.doc"},  // full-width brackets have no reading and stay
      {"學W.學", "xW.學"},                   // 學 is 8C 57: its trail byte is "W"
      {"㐀𠀀亍丌", "qhcj"},                  // four-byte and level-2 characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(PinyinInitialsName(Gb(c.name), 7)), c.expected) << c.name;
  }
  EXPECT_EQ(PinyinInitialsName(kSampleWithoutExtension, 1), "hi,nhI am Zorvik");
}

// A result of 0 means that there is no initial. The hex cases sit on both sides of a row's edge:
// B0 C4 still gives a and the next code, B0 C5, gives b, so a range that is off by one shows.
TEST(PinyinInitials, InitialOfOneCharacter) {
  struct Case {
    std::string character;
    char expected;
    const char* why;
  };
  const Case cases[] = {
      {"\xB0\xA1", 'a', "first code of row A"},
      {"\xB0\xC4", 'a', "last code of row A"},
      {"\xB0\xC5", 'b', "first code of row B"},
      {"\xD1\xB8", 'x', "last code of row X"},
      {"\xD1\xB9", 'y', "first code of row Y"},
      {"\xD7\xF9", 'z', "last code of row Z"},
      {Gb("长"), 'c', "level 1 keeps its row although Unihan reads zhang first"},
      {Gb("亍"), 'c', "level 2 (D8A1), chu"},
      {Gb("丌"), 'j', "level 2 (D8A2), ji"},
      {"\xB1\x40", 'z', "盄 (zhao) lies between the codes of row B but is no GB2312 character"},
      {Gb("兙"), 0, "GBK ideograph without a reading"},
      {Gb("（"), 0, "full-width bracket"},
      {Gb("Ａ"), 0, "full-width letter"},
      {"\xD7\xFA", 0, "after the last level-1 character"},
      {Gb("㐀"), 'q', "extension A, four bytes, qiu"},
      {Gb("鿃"), 's', "unified ideograph outside GBK, four bytes, shan"},
      {Gb("𠀀"), 'h', "extension B, four bytes, he"},
      {"\x84\x31\xA4\x39", 0, "last four-byte code of the basic plane"},
      {"\xFE\x39\xFE\x39", 0, "four-byte code beyond every character"},
      {"a", 0, "single byte"},
      {"\xC4", 0, "truncated"},
      {"\xC4\xFA\xBA", 0, "more than one character"},
      {"\x81\x7F", 0, "not a character"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PinyinInitialOf(c.character), c.expected) << c.why;
  }
}

TEST(PinyinInitials, InvalidBytesStay) {
  EXPECT_EQ(TextToPinyinInitials("\xC4\xFA\xC4"), "n\xC4");
  // 81 30 could open a four-byte code, but FA cannot be its fourth byte, which must lie in 30 to
  // 39. The first two bytes therefore stay and C4 FA is read as a character of its own.
  EXPECT_EQ(TextToPinyinInitials("\x81\x30\xC4\xFA"), "\x81\x30n");
  EXPECT_EQ(PinyinInitialsName("\xFF\xC4\xFA.\xC4\xFA", 1), "\xFFn.\xC4\xFA");
}

TEST(PinyinInitials, NoTwoByteCodeTurnsIntoNul) {
  int converted = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      // 7F is never a trail byte in GBK.
      if (trail == 0x7F) continue;
      const std::string character{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string out = PinyinInitialsName(character + ".x", 1);
      ASSERT_EQ(out.find('\0'), std::string::npos) << EscapeBytes(character);
      // A code without a reading comes back unchanged and is not counted.
      if (out == character + ".x") continue;
      // One letter in place of the two bytes, then ".x", makes three.
      ASSERT_EQ(out.size(), 3u) << EscapeBytes(character);
      ASSERT_TRUE(out[0] >= 'a' && out[0] <= 'z') << EscapeBytes(character);
      ++converted;
    }
  }
  // Nearly all of GBK's 21,003 ideographs have a reading.
  EXPECT_GT(converted, 20900);
}

}  // namespace
}  // namespace flarnom
