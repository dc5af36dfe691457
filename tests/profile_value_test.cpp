/*
 * Feeds literal rows to the three functions that turn profile text into an integer, readable text
 * or storable text, and compares each result exactly. Gb supplies the double-byte strings, so
 * lengths and cut points here count bytes, not characters. The tests share no state and need no
 * order.
 */
#include "settings/profile_value.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;

// The whole text must be used up: "12abc" and "0x1g" give nullopt, not the number they begin with.
// A minus goes with decimal only, and a value past int32_t is refused rather than wrapped, so
// "0x80000000" does not become INT32_MIN.
TEST(ProfileValue, IntegersReadByTheProfileRules) {
  struct Row {
    const char* text;
    std::optional<int32_t> expected;
  };
  const Row table[] = {
      {"0", 0},
      {"2", 2},
      {"007", 7},
      {"-5", -5},
      {"-0", 0},
      {"0x2", 2},
      {"0X1f", 31},
      {"$FF", 255},
      {"$7FFFFFFF", INT32_MAX},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"0x80000000", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"true", std::nullopt},
      {"three", std::nullopt},
      {"12abc", std::nullopt},
      {"+5", std::nullopt},
      {"-0x5", std::nullopt},
      {"1 2", std::nullopt},
      {"0x1g", std::nullopt},
  };
  for (const Row& row : table) {
    EXPECT_EQ(ParseProfileInteger(row.text), row.expected) << '"' << row.text << '"';
  }
}

TEST(ProfileValue, TextDropsBlanksAndOneEnclosingPairOfQuotes) {
  struct Row {
    std::string stored;
    std::string expected;
  };
  // Outer blanks go first, then a single pair of equal quotes, so blanks inside the quotes stay. A
  // lone quote is no pair and is kept.
  const Row table[] = {
      {"", ""},
      {"  d:\\work \t", "d:\\work"},
      {"\"  spaced  \"", "  spaced  "},
      {"'single'", "single"},
      {" \"\"\"x\"\"\" ", "\"\"x\"\""},
      {"\"mixed'", "\"mixed'"},
      {"\"", "\""},
      {"''", ""},
      {"a\"b\"", "a\"b\""},
      {std::string("cut\0here", 8), "cut"},
      {Gb(" 您好 "), Gb("您好")},
  };
  for (const Row& row : table) {
    EXPECT_EQ(ReadableText(row.stored), row.expected) << test::Utf8(row.stored);
  }
}

TEST(ProfileValue, LongTextIsCutWithoutSplittingACharacter) {
  const std::string ascii(3000, 'a');
  EXPECT_EQ(ReadableText(ascii), ascii.substr(0, kMaxValueBytes));
  // 2047 is odd: one ASCII byte then double-byte characters end on 2047 exactly,
  // without it the last whole character ends at 2046.
  std::string chinese;
  while (chinese.size() < 3000) chinese += Gb("字");
  // The cut falls back to 1023 whole characters, 2046 bytes.
  EXPECT_EQ(ReadableText(chinese), chinese.substr(0, 2046));
  EXPECT_EQ(ReadableText("a" + chinese), ("a" + chinese).substr(0, 2047));
}

TEST(ProfileValue, StorableTextEndsBeforeALineBreakOrNul) {
  EXPECT_EQ(StorableText("plain"), "plain");
  EXPECT_EQ(StorableText("first\nsecond"), "first");
  EXPECT_EQ(StorableText("first\r\n[xuanxiang]"), "first");
  // The explicit length 3 keeps the NUL and the "b" in the view; a plain literal would end at "a"
  // and test nothing.
  EXPECT_EQ(StorableText(std::string_view("a\0b", 3)), "a");
}

}  // namespace
}  // namespace flarnom
