#include "formats/title_scanner.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;

std::optional<std::string> Scan(const std::vector<std::string_view>& pieces) {
  TitleScanner scanner;
  for (std::string_view piece : pieces) {
    if (scanner.Feed(piece)) return scanner.title();
  }
  scanner.Finish();
  return scanner.title();
}

// Every cut of the text into two pieces, and byte by byte, gives what the
// whole text gives: markers, characters and CR LF split between pieces.
TEST(TitleScanner, PiecesOfAnySizeGiveTheSameTitle) {
  struct Case {
    std::string text;
    std::optional<std::string> title;
  };
  const Case cases[] = {
      {"x\r\n<TITLE>Abc</TITLE>\r\n", "abc"},
      {Gb("<title>首页學𠀀</title>"), Gb("首页學𠀀")},
      // 95 32 82 36 is one four-byte character; its second byte is a digit.
      {"<title>\x95\x32\x82\x36x</title>", "\x95\x32\x82\x36x"},
      {"\xB0tItle>Abc</title>", ""},
      {"<title>a\r</title>", ""},
      {"no marker\r\nhere", std::nullopt},
      {std::string("a\0<title>b</title>", 18), std::nullopt},
      {"title/title", ""},
      {"<title>ab/title", "a"},
      {"\x81", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string_view text = c.text;
    EXPECT_EQ(Scan({text}), c.title) << text;
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      EXPECT_EQ(Scan({text.substr(0, cut), text.substr(cut)}), c.title) << text << " cut " << cut;
    }
    std::vector<std::string_view> bytes;
    for (std::size_t i = 0; i < text.size(); ++i) bytes.push_back(text.substr(i, 1));
    EXPECT_EQ(Scan(bytes), c.title) << text << " byte by byte";
  }
}

}  // namespace
}  // namespace flarnom
