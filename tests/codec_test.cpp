/*
 * Holds Codec to a lossless conversion between UTF-8 and its internal form, where GBK characters
 * take two bytes and U+1F600 takes four. EncodeUtf8 builds the input for the sweeps over code
 * points, so the expected bytes do not come from the codec itself. Bad input has to give an empty
 * optional. Each conversion test reuses one Codec throughout, so state left behind by one call can
 * upset a later one.
 */
#include "platform/codec.h"

#include <gtest/gtest.h>

#include <string>

namespace flarnom {
namespace {

// Picks the length by range and does not reject surrogates, so callers skip them. U+904B takes the
// three-byte branch and gives E9 81 8B.
std::string EncodeUtf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(Codec, EveryScalarValueRoundTripsExactly) {
  Codec codec;
  int failures = 0;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // Surrogates are not scalar values; U+D800 would become ED A0 80, which the codec must refuse.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = EncodeUtf8(cp);
    auto internal = codec.Utf8ToInternal(utf8);
    auto back = internal ? codec.InternalToUtf8(*internal) : std::nullopt;
    if (!back || *back != utf8) {
      // Every failure counts, but only the first nine are printed, so a broken table does not
      // flood the log.
      if (++failures < 10) ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(cp);
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(Codec, GbkCharactersKeepTheirTwoByteForm) {
  Codec codec;
  // The second byte here is 0x5C, the ASCII backslash, so trail bytes can look like ASCII.
  EXPECT_EQ(codec.Utf8ToInternal("運"), std::string("\xDF\x5C"));
  EXPECT_EQ(codec.Utf8ToInternal("學"), std::string("\x8C\x57"));
  EXPECT_EQ(codec.Utf8ToInternal("您好"), std::string("\xC4\xFA\xBA\xC3"));
  // Outside GBK: a four-byte form.
  EXPECT_EQ(codec.Utf8ToInternal("\xF0\x9F\x98\x80")->size(), 4u);  // U+1F600
}

TEST(Codec, IgnorableAndByteOrderCharactersAreKept) {
  Codec codec;
  for (const char* s : {"a\u200Bb", "\uFEFFx", "\uFE0F", "\u00AD"}) {
    auto internal = codec.Utf8ToInternal(s);
    ASSERT_TRUE(internal) << s;
    EXPECT_EQ(codec.InternalToUtf8(*internal), std::string(s));
  }
}

TEST(Codec, InvalidInputFailsInsteadOfBeingSubstituted) {
  Codec codec;
  // C0 AF is an overlong form of the slash, and a C3 ends before its continuation byte.
  const char* badUtf8[] = {"\xFF", "a\xC3", "\xED\xA0\x80" /* surrogate */, "\xC0\xAF",
                           "\xF4\x90\x80\x80" /* above U+10FFFF */};
  for (const char* s : badUtf8) EXPECT_FALSE(codec.Utf8ToInternal(s)) << EscapeBytes(s);
  const char* badGb[] = {"\x81", "\x81\x30", "\x81\x30\x81", "\xFF", "\x80", "a\x81\x7F"};
  for (const char* s : badGb) EXPECT_FALSE(codec.InternalToUtf8(s)) << EscapeBytes(s);
  // The converter recovers after a failure.
  EXPECT_EQ(codec.Utf8ToInternal("好"), std::string("\xBA\xC3"));
}

// Characters are looked up once converted; text with a four-byte character
// goes through the converter whole. Both must agree on every character.
TEST(Codec, LookedUpCharactersConvertAsTheConverterDoes) {
  Codec codec;
  const std::string fourByteGb = *codec.Utf8ToInternal("\xF0\x9F\x98\x80");  // U+1F600
  ASSERT_EQ(fourByteGb.size(), 4u);
  int failures = 0;
  const auto check = [&failures](bool same, const std::string& text) {
    if (!same && ++failures < 10) ADD_FAILURE() << EscapeBytes(text);
  };
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string gb = {'A', static_cast<char>(lead), static_cast<char>(trail), 'B'};
      const auto alone = codec.InternalToUtf8(gb);
      const auto whole = codec.InternalToUtf8(gb + fourByteGb);
      // A pair that fails alone must also fail with the four-byte character appended.
      check(alone ? whole == *alone + "\xF0\x9F\x98\x80" : !whole, gb);
    }
  }
  for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = "A" + EncodeUtf8(cp) + "B";
    const auto alone = codec.Utf8ToInternal(utf8);
    const auto whole = codec.Utf8ToInternal(utf8 + "\xF0\x9F\x98\x80");
    check(alone && whole == *alone + fourByteGb, utf8);
  }
  EXPECT_EQ(failures, 0);
}

TEST(Codec, EscapeBytesShowsEveryNonPrintableByte) {
  // The backslash is printable but escaped too, so it cannot be mistaken for the start of an
  // escape.
  EXPECT_EQ(EscapeBytes(std::string("a\xFF\\b\n", 5)), "a\\xFF\\x5Cb\\x0A");
}

}  // namespace
}  // namespace flarnom
