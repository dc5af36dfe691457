// The journals' one-line JSON objects: every byte string survives a round
// trip, and the reader takes only the flat objects the writer makes.

#include <gtest/gtest.h>

#include "history/json_reader.h"
#include "history/json_writer.h"
#include "platform/codec.h"

namespace flarnom {
namespace {

using namespace std::string_literals;

// Each case goes out through JsonLine and back through ParseJsonLine. A byte that is not UTF-8
// must return as that same byte, not as a replacement character, or a name read from a journal
// would no longer match the name on disk.
TEST(JsonLine, EveryByteStringComesBackExactly) {
  // The elements are std::string, so a case may hold a NUL, but only with the s suffix: a plain
  // literal would end at its first NUL and drop " inside".
  const std::string cases[] = {
      "",
      "plain.txt",
      "quote \" and backslash \\ and slash /",
      "controls \x01\x1f\t\n\r and NUL \0 inside"s,
      "\xe4\xb8\xad\xe6\x96\x87.doc",       // UTF-8: 中文.doc
      "\xf0\x9f\x98\x80 four bytes",        // U+1F600
      "\xce\xde\xc0\xa9\xd5\xb9\xc3\xfb",   // GB18030 bytes: not UTF-8
      "\xed\xa0\x80 an encoded surrogate",  // not UTF-8 either
      "\xc0\xaf overlong slash",            //
      "cut short \xe4\xb8",                 //
      "\xff\xfe\x80\xdc\x80",               //
      "\x7f DEL",
  };
  for (const std::string& bytes : cases) {
    std::string line;
    JsonLine(line).Text("name", bytes).Signed("n", INT64_MIN).Unsigned("u", UINT64_MAX).End();
    ASSERT_EQ(line.back(), '\n');
    // Once the closing newline is off, a newline still in the line could only have come from a
    // value. The "controls" case holds one, so this shows it was escaped and one record stays one
    // line.
    line.pop_back();
    EXPECT_EQ(line.find('\n'), std::string::npos);
    std::string error;
    const auto object = ParseJsonLine(line, error);
    ASSERT_TRUE(object) << error << ": " << line;
    ASSERT_NE(object->Find("name"), nullptr);
    EXPECT_EQ(object->Find("name")->text, bytes) << line;
    EXPECT_TRUE(object->Find("n")->negative);
    // Sign and magnitude are kept apart: INT64_MIN comes back as negative with magnitude 2^63, one
    // more than int64_t can hold.
    EXPECT_EQ(object->Find("n")->magnitude, uint64_t{1} << 63);
    EXPECT_EQ(object->Find("u")->magnitude, UINT64_MAX);
  }
}

// Only strict UTF-8 is written as it is, so that every journal is UTF-8 text;
// the reader refuses the same bytes unescaped.
TEST(JsonLine, BytesThatAreNotStrictUtf8AreWrittenAsLoneSurrogates) {
  const struct {
    const char* bytes;
    const char* written;
  } cases[] = {
      {"\xe4\xb8\xad \xf0\x9f\x98\x80", "\xe4\xb8\xad \xf0\x9f\x98\x80"},  // 中, U+1F600
      {"\xed\xa0\x80", R"(\udced\udca0\udc80)"},                           // a surrogate
      {"\xc0\xaf", R"(\udcc0\udcaf)"},                                     // overlong "/"
      {"\xe0\x80\xaf", R"(\udce0\udc80\udcaf)"},                           // overlong "/" again
      {"\xf4\x90\x80\x80", R"(\udcf4\udc90\udc80\udc80)"},                 // above U+10FFFF
      {"\xe4\xb8", R"(\udce4\udcb8)"},                                     // cut short
      {"\x80", R"(\udc80)"},                                               // a trail byte alone
  };
  for (const auto& c : cases) {
    std::string line;
    JsonLine(line).Text("a", c.bytes).End();
    EXPECT_EQ(line, "{\"a\":\"" + std::string(c.written) + "\"}\n") << EscapeBytes(c.bytes);
    std::string error;
    // This compares contents, not pointers. It is true for the first row, whose bytes are written
    // unchanged, so only there must the reader accept them unescaped.
    const bool raw = std::string_view(c.bytes) == c.written;
    EXPECT_EQ(ParseJsonLine("{\"a\":\"" + std::string(c.bytes) + "\"}", error).has_value(), raw)
        << EscapeBytes(c.bytes) << ": " << error;
  }
}

TEST(JsonLine, TheReaderTakesFlatObjectsOnly) {
  const struct {
    const char* line;
    const char* error;  // nullptr: read
  } cases[] = {
      {R"({"a":"x","b":-0,"c":true,"d":false})", nullptr},
      {R"( { "a" : "x" } )", nullptr},
      {R"({})", nullptr},
      {R"(["a"])", "a record must be one JSON object"},
      {R"({"a":{"b":1}})", "nested values are not part of a record"},
      {R"({"a":null})", "not a string, a whole number, true or false"},
      {R"({"a":01})", "a number with a leading zero"},
      {R"({"a":1e3})", "not a whole number"},
      {R"({"a":-})", "a '-' without digits"},
      {R"({"a":-9223372036854775809})", "a number beyond 64 bits"},
      {R"({"a":"\x"})", "an unknown escape in a string"},
      {R"({"a":"\u12"})", "a \\u escape without four hex digits"},
      {R"({"a":"\udc7f"})", "a lone surrogate in a string"},
      {R"({"a":"b)", "a string without its closing quote"},
      {R"({"a":"b",})", "expected a key in quotes"},
      {R"({"a" "b"})", "expected ':' after a key"},
      {R"({"a":1 "b":2})", "expected ',' or '}'"},
      {R"({"a":1,"a":2})", "the key \"a\" is given twice"},
      {R"({"a":1}{})", "text after the end of the object"},
      {"{\"a\":\"\x01\"}", "a control character inside a string"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto object = ParseJsonLine(c.line, error);
    if (c.error) {
      EXPECT_FALSE(object) << c.line;
      // The message is compared in full, so rewording an error in the reader means changing its
      // row here too.
      EXPECT_EQ(error, c.error) << c.line;
    } else {
      EXPECT_TRUE(object) << c.line << ": " << error;
    }
  }
}

}  // namespace
}  // namespace flarnom
