/*
 * Pins down the name each rename code makes, and the text replacement that serves the partial
 * codes. RenameTransform gets the options, a code, a name and a counter, and each test compares
 * its result with a literal. The counter is passed in by the caller, so calls do not depend on one
 * another. Names are double-byte strings, which is why the last tests look at matches that begin
 * in the middle of a character.
 */
#include "core/rename_transform.h"

#include <gtest/gtest.h>

#include "core/texts.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;
using test::Utf8;

// Edit4 is the new name text and Edit5 the new extension; Edit7 and Edit8 are the find and replace
// pair for the name, Edit9 and Edit10 the pair for the extension. Only the extension varies
// between the tests, so it is the parameter.
RenameOptions ExampleOptions(std::string ext) {
  RenameOptions o;
  o.Edit4 = "new";
  o.Edit5 = std::move(ext);
  o.Edit7 = "ot";
  o.Edit8 = "OT";
  o.Edit9 = "jp";
  o.Edit10 = "JP";
  return o;
}

TEST(RenameTransform, EveryCodeOnNamesWithAndWithoutDot) {
  // code, photo.jpg E=bak, photo.jpg E empty, readme E=bak, readme E empty; counter 7.
  struct Row {
    int code;
    const char* cells[4];
  };
  // From code 9 on each row joins a name change with an extension change. The joined result is not
  // always the two single ones put together: for "readme", code 2 gives "readmenew7", yet code 13
  // gives "readme.new7.bak", with a dot before the new text. Codes 21 to 24 leave a name without a
  // dot unchanged.
  const Row table[] = {
      {1, {"new7.jpg", "new7.jpg", "new7", "new7"}},
      {2, {"photonew7.jpg", "photonew7.jpg", "readmenew7", "readmenew7"}},
      {3, {"newphoto.jpg", "newphoto.jpg", "newreadme", "newreadme"}},
      {4, {"phOTo.jpg", "phOTo.jpg", "readme", "readme"}},
      {5, {"photo.bak", "photo", "readme.bak", "readme"}},
      {6, {"photo.jpg.bak", "photo.jpg", "readme.bak", "readme"}},
      {7, {"photo.bak.jpg", "photo.jpg", "readmebak", "readme"}},
      {8, {"photo.JPg", "photo.JPg", "readme", "readme"}},
      {9, {"new7.bak", "new7", "new7.bak", "new7"}},
      {10, {"new7.jpg.bak", "new7.jpg", "new7.bak", "new7"}},
      {11, {"new7.bak.jpg", "new7.jpg", "new7.bak", "new7"}},
      {12, {"new7.JPg", "new7.JPg", "new7", "new7"}},
      {13, {"photonew7.bak", "photonew7", "readme.new7.bak", "readme.new7"}},
      {14, {"photonew7.jpg.bak", "photonew7.jpg", "readme.new7.bak", "readme.new7"}},
      {15, {"photonew7.bak.jpg", "photonew7.jpg", "readme.new7.bak", "readme.new7"}},
      {16, {"photonew7.JPg", "photonew7.JPg", "readmenew7", "readmenew7"}},
      {17, {"newphoto.bak", "newphoto", "newreadme.bak", "newreadme"}},
      {18, {"newphoto.jpg.bak", "newphoto.jpg", "newreadme.bak", "newreadme"}},
      {19, {"newphoto.bak.jpg", "newphoto.jpg", "newreadme.bak", "newreadme"}},
      {20, {"newphoto.JPg", "newphoto.JPg", "newreadme", "newreadme"}},
      {21, {"phOTo.bak", "phOTo", "readme", "readme"}},
      {22, {"phOTo.jpg.bak", "phOTo.jpg", "readme", "readme"}},
      {23, {"phOTo.bak.jpg", "phOTo.jpg", "readme", "readme"}},
      {24, {"phOTo.JPg", "phOTo.JPg", "readme", "readme"}},
  };
  const RenameOptions withExt = ExampleOptions("bak");
  const RenameOptions noExt = ExampleOptions("");
  for (const Row& row : table) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(RenameTransform(withExt, row.code, "photo.jpg", 7), row.cells[0]);
    EXPECT_EQ(RenameTransform(noExt, row.code, "photo.jpg", 7), row.cells[1]);
    EXPECT_EQ(RenameTransform(withExt, row.code, "readme", 7), row.cells[2]);
    EXPECT_EQ(RenameTransform(noExt, row.code, "readme", 7), row.cells[3]);
  }
}

TEST(RenameTransform, OnlyTheFirstDotSplitsAndLeadingDots) {
  const RenameOptions o = ExampleOptions("bak");
  struct Case {
    int code;
    const char* name;
    const char* expected;
  };
  // All after the first dot is the extension, so code 5 turns "my.photo.jpg" into "my.bak". A
  // leading dot leaves an empty name part, and code 2 then gives "new7.profile".
  const Case cases[] = {
      {5, "my.photo.jpg", "my.bak"},           {6, "my.photo.jpg", "my.photo.jpg.bak"},
      {2, "my.photo.jpg", "mynew7.photo.jpg"}, {20, "my.photo.jpg", "newmy.photo.JPg"},
      {2, ".profile", "new7.profile"},         {5, ".profile", ".bak"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RenameTransform(o, c.code, c.name, 7), c.expected) << c.code;
  // With the name part empty and the extension dropped nothing remains; a caller has to expect an
  // empty name.
  EXPECT_EQ(RenameTransform(ExampleOptions(""), 5, ".profile", 7), "");
}

TEST(RenameTransform, DotReplacementInExtensionVersusCode20) {
  RenameOptions o = ExampleOptions("bak");
  o.Edit9 = ".";
  o.Edit10 = "_";
  // Code 8 searches the extension with its dot, so "." is found; code 20 searches only "jpg" and
  // finds none.
  EXPECT_EQ(RenameTransform(o, 8, "photo.jpg", 7), "photo_jpg");
  EXPECT_EQ(RenameTransform(o, 20, "photo.jpg", 7), "newphoto.jpg");
  // The dot is put in before Edit5 whatever it begins with, hence two dots.
  o.Edit5 = ".bak";
  EXPECT_EQ(RenameTransform(o, 5, "photo.jpg", 7), "photo..bak");
  o.Edit4 = "";
  EXPECT_EQ(RenameTransform(o, 1, "photo.jpg", 7), "7.jpg");
  EXPECT_EQ(RenameTransform(o, 1, "photo.jpg", -3), "-3.jpg");
}

TEST(RenameTransform, FormStartValuesOnTheSamples) {
  const RenameOptions o;  // txt, txt, am -> was, et -> am
  const std::string with(kSampleWithExtension), without(kSampleWithoutExtension);
  struct Case {
    int code;
    const std::string& name;
    const char* expected;
  };
  // The name pair acts before the dot and the extension pair after it: code 24 turns "am" into
  // "was" and "Net" into "Nam".
  const Case cases[] = {
      {1, with, "txt1.Net"},
      {4, with, "hi,您好I was Zorvik.Net"},
      {8, with, "hi,您好I am Zorvik.Nam"},
      {14, with, "hi,您好I am Zorviktxt1.Net.txt"},
      {24, with, "hi,您好I was Zorvik.Nam"},
      {7, without, "hi,您好I am Zorviktxt"},
      {16, without, "hi,您好I am Zorviktxt1"},
      {21, without, "hi,您好I was Zorvik"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(RenameTransform(o, c.code, c.name, 1)), c.expected) << c.code;
  }
}

TEST(ReplaceAll, Cases) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    const char* expected;
  };
  // The search goes left to right and skips what it has put in: "aaa" gives "b" and a rest "a",
  // and "a" to "aa" does not run on for ever. An empty search text changes nothing.
  const Case cases[] = {
      {"aaa", "aa", "b", "ba"},  {"abab", "ab", "ab", "abab"}, {"ab", "a", "aa", "aab"},
      {"a.b.c", ".", "", "abc"}, {"any", "", "x", "any"},      {"", "a", "b", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceAll(c.text, c.find, c.replacement), c.expected) << c.text << "/" << c.find;
  }
}

TEST(ReplaceAll, NeverMatchesAcrossCharacterHalves) {
  // 好好 is BA C3 BA C3: the bytes C3 BA join the halves of two characters.
  // A byte match would turn the name into other characters.
  const std::string twice = Gb("好好");
  // The bytes do occur in the string, but only at offset 1, inside a character.
  EXPECT_EQ(ReplaceAll(twice, "\xC3\xBA", "X"), twice);
  // The trail byte of 運 (DF 5C) is "\" and of 學 (8C 57) is "W".
  EXPECT_EQ(ReplaceAll(Gb("運\\"), "\\", "/"), Gb("運/"));
  EXPECT_EQ(ReplaceAll(Gb("學W"), "W", "w"), Gb("學w"));
  // Whole characters still match.
  EXPECT_EQ(ReplaceAll(Gb("您好您"), Gb("您"), "n"), Gb("n好n"));
}

}  // namespace
}  // namespace flarnom
