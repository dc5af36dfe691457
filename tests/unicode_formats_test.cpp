#include "formats/unicode_formats.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;
using test::Utf8;

struct Case {
  const char* name;
  const char* expected;
};

TEST(UnicodeFormats, FullWidthToHalfWidth) {
  const Case cases[] = {
      {"ＡＢＣ１２３", "ABC123"},
      {"（１）", "(1)"},
      {"报告　第１版．ｄｏｃ", "报告 第1版.doc"},
      {"！～＂＃＄％＆＇＊＋，－／：；＜＝＞？＠［＼］＾＿｀｛｜｝",
       "!~\"#$%&'*+,-/:;<=>?@[\\]^_`{|}"},
      {"￥１００、。「」",
       "￥100、。「」"},        // full-width yen and CJK punctuation are no ASCII forms
      {"ｶﾀｶﾅ", "ｶﾀｶﾅ"},         // half-width forms stay
      {"學Ｗ.txt", "學W.txt"},  // 學's trail byte is "W" already
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(FullWidthToHalfWidth(Gb(c.name))), c.expected) << c.name;
}

TEST(UnicodeFormats, LetterCaseOfEveryLetter) {
  struct CaseRow {
    const char* name;
    const char* lower;
    const char* upper;
    const char* title;
  };
  const CaseRow rows[] = {
      {"Élan ÉCOLE.TXT", "élan école.txt", "ÉLAN ÉCOLE.TXT", "Élan École.TXT"},
      {"ärger straße", "ärger straße", "ÄRGER STRASSE", "Ärger Straße"},
      {"ＡＢＣ ｘｙｚ", "ａｂｃ ｘｙｚ", "ＡＢＣ ＸＹＺ", "Ａｂｃ Ｘｙｚ"},
      {"Ωμέγα 报告 mIxEd.Doc", "ωμέγα 报告 mixed.doc", "ΩΜΈΓΑ 报告 MIXED.DOC",
       "Ωμέγα 报告 Mixed.Doc"},
      {"學w.學", "學w.學", "學W.學", "學W.學"},  // 學 is 8C 57: only whole characters change
      {"", "", "", ""},
  };
  for (const CaseRow& r : rows) {
    EXPECT_EQ(Utf8(UnicodeLowerWholeName(Gb(r.name))), r.lower) << r.name;
    EXPECT_EQ(Utf8(UnicodeUpperWholeName(Gb(r.name))), r.upper) << r.name;
    EXPECT_EQ(Utf8(UnicodeTitleNamePart(Gb(r.name))), r.title) << r.name;
  }
}

// Bytes that are no character stay where they are; the text around them changes.
TEST(UnicodeFormats, BytesThatAreNoCharacterStay) {
  EXPECT_EQ(UnicodeUpperWholeName("ab\xFF"
                                  "cd"),
            "AB\xFF"
            "CD");
  EXPECT_EQ(FullWidthToHalfWidth("\xFF" + Gb("Ａ")),
            "\xFF"
            "A");
  EXPECT_EQ(UnicodeLowerWholeName("\xFF"), "\xFF");
}

}  // namespace
}  // namespace flarnom
