/*
 * Feeds a converter text in two pieces, cut at each possible byte, to show that it carries an
 * unfinished character over to the next call. Broken text and unknown charsets must be reported as
 * failures.
 */
#include "platform/charset_converter.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;

// The flag is true for the last piece, where an unfinished character can no longer be completed.
// The charset must be one that Open knows, as the pointer is used unchecked.
std::optional<std::string> ConvertInTwo(const std::string& charset, std::string_view text,
                                        std::size_t cut) {
  auto converter = CharsetConverter::Open(charset);
  std::string out;
  if (!converter->Convert(text.substr(0, cut), false, out)) return std::nullopt;
  if (!converter->Convert(text.substr(cut), true, out)) return std::nullopt;
  return out;
}

TEST(CharsetConverter, CharactersSplitBetweenPiecesComeThroughWhole) {
  struct Case {
    const char* charset;
    std::string text;
    const char* expected;  // UTF-8
  };
  const Case cases[] = {
      {"UTF-8", "a首页𠀀\xE2\x80\x8B", "a首页𠀀\u200B"},
      {"UTF-16LE", std::string("a\0\x96\x99\x40\xD8\x00\xDC", 8), "a首𠀀"},
      {"big5", "\xAD\xBA\xAD\xB6", "首頁"},
      {"windows-1252", "caf\xE9\x80", "café€"},
  };
  for (const Case& c : cases) {
    // Cuts at 0 and at the full size leave one piece empty, which must do no harm.
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      EXPECT_EQ(ConvertInTwo(c.charset, c.text, cut), Gb(c.expected)) << c.charset << cut;
    }
  }
}

TEST(CharsetConverter, InvalidTextFailsAndUnknownCharsetsAreNull) {
  EXPECT_EQ(ConvertInTwo("UTF-8", "ab\xC3", 3), std::nullopt);  // cut at the end
  // The literal is split because "b" is a hex digit and would be read as part of the escape.
  EXPECT_EQ(ConvertInTwo("UTF-8",
                         "a\xFF"
                         "b",
                         1),
            std::nullopt);  // never valid
  EXPECT_EQ(ConvertInTwo("UTF-16LE", std::string("\x00\xD8", 2), 1), std::nullopt);
  EXPECT_EQ(CharsetConverter::Open("no-such-charset"), nullptr);
}

}  // namespace
}  // namespace flarnom
