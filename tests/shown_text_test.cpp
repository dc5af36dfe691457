#include "core/shown_text.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/codec.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;

TEST(ShownText, EscapesControlsAndKeepsEverythingElse) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain.txt", "plain.txt"},
      {"\x1B[31mred\x1B[0m", "\\x1B[31mred\\x1B[0m"},  // a terminal colour sequence
      {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7F", "del\\x7F"},
      {Gb("\u0085next\u009Bcsi"), "\\x85next\\x9Bcsi"},  // C1: NEL and CSI
      {Gb("\u00A0\u00FF"), Gb("\u00A0\u00FF")},          // the four-byte characters after C1
      {Gb("運學.txt"), Gb("運學.txt")},                  // trail bytes "\" and "W"
      {Gb("标题\x1B"), Gb("标题") + "\\x1B"},
      {"\x81\x30\x81", "\x81\x30\x81"},  // a cut-short four-byte character: not a control
      {"back\\slash", "back\\slash"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownText(c.text), c.shown) << EscapeBytes(c.text);
}

// Every code point below U+0100 as the converter writes it: exactly C0, DEL and
// C1 come out escaped.
TEST(ShownText, EscapesExactlyTheControlCodePoints) {
  Codec codec;
  for (char32_t cp = 0; cp < 0x100; ++cp) {
    std::string utf8;
    if (cp < 0x80) {
      utf8.push_back(static_cast<char>(cp));
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    const std::string internal = codec.Utf8ToInternal(utf8).value();
    const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(cp));
    EXPECT_EQ(ShownText(internal), control ? std::string(escape) : internal)
        << "U+" << std::hex << static_cast<unsigned>(cp);
  }
}

}  // namespace
}  // namespace flarnom
