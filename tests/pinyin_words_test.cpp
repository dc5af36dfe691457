/*
 * Checks the conversion of names to pinyin in which a character's reading depends on the phrase
 * around it. Most cases pass through the Words helper, which takes UTF-8, converts in GB and gives
 * UTF-8 back, so that expectations can be read as they stand. The later tests turn to the data
 * behind the conversion: the order and the offsets of the tables the lookups rely on, and how far
 * the readings agree with the separate single-letter conversion of PinyinInitialOf.
 */
#include "formats/pinyin_words.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/pinyin_initials.h"
#include "formats/pinyin_words_table.h"
#include "platform/gb_text.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;
using test::Utf8;

std::string Words(std::string_view utf8, PinyinStyle style, std::string separator = "",
                  PinyinCase letterCase = PinyinCase::Lower) {
  return Utf8(PinyinWordsName(Gb(utf8), {style, std::move(separator), letterCase}));
}

// The same character must change its reading within one name: in 长大的长城 the first 长 is zhang, from
// 长大, and the second is chang, from 长城.
TEST(PinyinWords, AReadingIsChosenByThePhraseItStandsIn) {
  struct Case {
    const char* name;
    const char* initials;
    const char* pinyin;
  };
  const Case cases[] = {
      {"重庆", "cq", "chong qing"},
      {"重要", "zy", "zhong yao"},
      {"银行", "yh", "yin hang"},
      {"行人", "xr", "xing ren"},
      {"音乐", "yy", "yin yue"},
      {"快乐", "kl", "kuai le"},
      {"长城", "cc", "chang cheng"},
      {"长大", "zd", "zhang da"},
      {"长大的长城", "zddcc", "zhang da de chang cheng"},
      {"重庆银行", "cqyh", "chong qing yin hang"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Words(c.name, PinyinStyle::Initials), c.initials) << c.name;
    EXPECT_EQ(Words(c.name, PinyinStyle::Plain, " "), c.pinyin) << c.name;
  }
}

TEST(PinyinWords, OtherTextStaysAndTheExtensionIsKept) {
  struct Case {
    const char* name;
    const char* expected;
  };
  // The separator does not appear next to other text: 重庆Trip gives chong-qingTrip, with no dash
  // before the T.
  const Case cases[] = {
      {"重庆Trip 2024.jpg", "chong-qingTrip 2024.jpg"},
      {"IMG_银行-对账单(3).PDF", "IMG_yin-hang-dui-zhang-dan(3).PDF"},
      {"报告 长城.文本", "bao-gao chang-cheng.文本"},  // only the name part
      {"（草稿）报告.doc", "（cao-gao）bao-gao.doc"},  // full-width brackets have no reading
      {"學W.學", "xueW.學"},                           // 學 is 8C 57: its trail byte is "W"
      {"ReadMe.txt", "ReadMe.txt"},
      {"", ""},
      {"Ω東京", "Ωdong-jing"},  // Greek and Traditional characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Words(c.name, PinyinStyle::Plain, "-"), c.expected) << c.name;
  }
}

// Each style is crossed with the letter cases. A syllable of one letter is the same capitalized as
// in upper case, so those two rows of initials agree.
TEST(PinyinWords, StylesAndLetterCases) {
  struct Case {
    PinyinStyle style;
    PinyinCase letterCase;
    const char* expected;
  };
  // 绿 lǜ and 虐 nüè: ü is v where no tone mark is written.
  const Case cases[] = {
      {PinyinStyle::Initials, PinyinCase::Lower, "c q y h l n"},
      {PinyinStyle::Initials, PinyinCase::Upper, "C Q Y H L N"},
      {PinyinStyle::Initials, PinyinCase::Capitalized, "C Q Y H L N"},
      {PinyinStyle::Plain, PinyinCase::Lower, "chong qing yin hang lv nve"},
      {PinyinStyle::Plain, PinyinCase::Upper, "CHONG QING YIN HANG LV NVE"},
      {PinyinStyle::Plain, PinyinCase::Capitalized, "Chong Qing Yin Hang Lv Nve"},
      {PinyinStyle::ToneMarks, PinyinCase::Lower, "chóng qìng yín háng lǜ nüè"},
      {PinyinStyle::ToneMarks, PinyinCase::Upper, "CHÓNG QÌNG YÍN HÁNG LǛ NÜÈ"},
      {PinyinStyle::ToneMarks, PinyinCase::Capitalized, "Chóng Qìng Yín Háng Lǜ Nüè"},
      {PinyinStyle::ToneNumbers, PinyinCase::Lower, "chong2 qing4 yin2 hang2 lv4 nve4"},
      {PinyinStyle::ToneNumbers, PinyinCase::Upper, "CHONG2 QING4 YIN2 HANG2 LV4 NVE4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Words("重庆银行绿虐", c.style, " ", c.letterCase), c.expected)
        << static_cast<int>(c.style) << " " << static_cast<int>(c.letterCase);
  }
  EXPECT_EQ(Words("的", PinyinStyle::ToneNumbers), "de");  // the neutral tone has no digit
  // 一 keeps its own first tone here; the change to yí that speech makes before a fourth tone is
  // not applied.
  EXPECT_EQ(Words("一样", PinyinStyle::ToneMarks, " "), "yī yàng");
}

TEST(PinyinWords, TheSeparatorStandsOnlyBetweenTwoSyllables) {
  EXPECT_EQ(Words("a重庆b银行", PinyinStyle::Plain, "_"), "achong_qingbyin_hang");
  EXPECT_EQ(Words("重", PinyinStyle::Plain, "_"), "zhong");
  // The space does two things: it parts the syllables, so no separator is added, and it breaks up
  // the phrase 重庆, so 重 falls back to zhong.
  EXPECT_EQ(Words("重 庆", PinyinStyle::Plain, "_"), "zhong qing");
}

TEST(PinyinWords, BytesThatAreNoCharacterStay) {
  EXPECT_EQ(PinyinWordsName("\xFF\xC4\xFA.\xC4\xFA", {PinyinStyle::Plain, "", PinyinCase::Lower}),
            "\xFFnin.\xC4\xFA");
  // 81 can only begin a character, and with nothing after it the byte is kept.
  EXPECT_EQ(PinyinWordsName("\x81", {PinyinStyle::Initials, "", PinyinCase::Lower}), "\x81");
}

// The lookups search the tables by halves: each must be sorted, and each
// phrase must have one reading per character.
TEST(PinyinWords, TheTablesHoldWhatTheLookupsNeed) {
  const auto phrases = PinyinPhrases();
  EXPECT_TRUE(
      std::is_sorted(phrases.begin(), phrases.end(),
                     [](const PinyinPhrase& a, const PinyinPhrase& b) { return a.text < b.text; }));
  // The phrases' readings lie end to end in one table, so first_reading must equal the number of
  // characters in all phrases before it. If the first two phrases had two characters each, the
  // third would start at 4.
  std::size_t readings = 0;
  for (std::size_t i = 0; i < phrases.size(); ++i) {
    std::size_t characters = 0;
    ForEachChar(phrases[i].text, [&](std::string_view c) {
      // No single-byte character may stand in a phrase.
      EXPECT_GE(c.size(), 2u) << Utf8(phrases[i].text);
      ++characters;
    });
    EXPECT_GE(characters, 2u);
    EXPECT_EQ(phrases[i].first_reading, readings) << Utf8(phrases[i].text);
    readings += characters;
  }
  // The last phrase must end exactly where the table does, with no reading left over.
  EXPECT_EQ(readings, PhraseReadings().size());
  const auto segments = CharReadingSegments();
  uint32_t next = 0;
  for (const CharReadingSegment& segment : segments) {
    // Segments may leave gaps between them but must ascend without overlapping.
    EXPECT_GE(segment.first_index, next);
    // The first segment starts at 0 and each later one where its neighbour's readings end. Looking
    // at the element before works because the loop walks the table by reference.
    EXPECT_EQ(segment.offset,
              &segment == segments.data() ? 0 : (&segment - 1)->offset + (&segment - 1)->count);
    next = segment.first_index + segment.count;
  }
  const auto syllables = PinyinSyllables();
  for (uint16_t reading : CharReadings()) {
    // A character may be marked as having no reading; a phrase may not, so the last loop makes no
    // such exception.
    if (reading != kNoReading) {
      EXPECT_LT(reading, syllables.size());
    }
  }
  for (uint16_t reading : PhraseReadings()) EXPECT_LT(reading, syllables.size());
}

// Every character that has an initial today has a reading, and outside the
// phrases most agree with it.
TEST(PinyinWords, EveryCharacterWithAnInitialHasAReading) {
  int differ = 0;
  int total = 0;
  // These bounds span GB2312's character rows, 72 leads by 94 trails or 6768 codes, a few of them
  // unassigned.
  for (unsigned lead = 0xB0; lead <= 0xF7; ++lead) {
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
      const std::string character{static_cast<char>(lead), static_cast<char>(trail)};
      const char initial = PinyinInitialOf(character);
      if (initial == 0) continue;
      const std::string words =
          PinyinWordsName(character, {PinyinStyle::Initials, "", PinyinCase::Lower});
      // A character without a reading would come back as its two bytes, so a size of one proves
      // that a letter was found.
      ASSERT_EQ(words.size(), 1u) << Utf8(character);
      ++total;
      if (words[0] != initial) ++differ;
    }
  }
  EXPECT_GT(total, 6000);
  // Fewer than one in fifty may differ: with a total of 6700 the limit is 134, so at most 133.
  EXPECT_LT(differ, total / 50);
}

}  // namespace
}  // namespace flarnom
