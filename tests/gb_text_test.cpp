#include "platform/gb_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/codec.h"

namespace flarnom {
namespace {

std::vector<std::string> Chars(std::string_view text) {
  std::vector<std::string> out;
  ForEachChar(text, [&](std::string_view c) { out.emplace_back(c); });
  return out;
}

TEST(GbText, WalkerSplitsCharacters) {
  struct Case {
    std::string text;
    std::vector<std::string> chars;
  };
  const Case cases[] = {
      {"ab", {"a", "b"}},
      {"\xDF\x5C"
       "a",
       {"\xDF\x5C", "a"}},                               // 運: trail byte is "\"
      {"\x8C\x57x", {"\x8C\x57", "x"}},                  // 學: trail byte is "W"
      {"\x94\x39\xFC\x36", {"\x94\x39\xFC\x36"}},        // U+1F600, four bytes
      {"\x95\x32\x82\x36.", {"\x95\x32\x82\x36", "."}},  // U+20000
      {"\x81", {"\x81"}},                                // truncated lead
      {"\x81\x30\x81", {"\x81", "0", "\x81"}},           // truncated four-byte
      {"\x81\x30\x20\x30", {"\x81", "0", " ", "0"}},     // invalid third byte
      {"\x81\x7F", {"\x81", "\x7F"}},                    // invalid trail
      {"\xFF\x41", {"\xFF", "A"}},                       // FF starts nothing
  };
  for (const auto& c : cases) EXPECT_EQ(Chars(c.text), c.chars) << EscapeBytes(c.text);
}

TEST(GbText, CaseRuleNeverTouchesMultiByteCharacters) {
  EXPECT_EQ(AsciiLower("AB\x8C\x57Z"), "ab\x8C\x57z");
  EXPECT_EQ(AsciiUpper("ab\x8C\x77z"), "AB\x8C\x77Z");
  EXPECT_TRUE(EqualsIgnoringAsciiCase(".TXT", ".txt"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\x8C\x57", "\x8C\x77"));
}

TEST(GbText, FindOnlyMatchesWholeCharacters) {
  // "\x5C" is the trail of 運; "\xC3\xBA" spans 好 and the next character's lead.
  EXPECT_EQ(FindAtBoundary("\xDF\x5C\\", "\\"), 2u);
  EXPECT_EQ(FindAtBoundary("\xBA\xC3\xBA\xC3", "\xC3\xBA"), std::string_view::npos);
  EXPECT_EQ(FindAtBoundary("\x8C\x57W", "W"), 2u);
  EXPECT_EQ(FindAtBoundary("abcabc", "bc", 2), 4u);
  EXPECT_EQ(FindAtBoundary("abc", ""), std::string_view::npos);
}

}  // namespace
}  // namespace flarnom
