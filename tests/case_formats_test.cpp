/*
 * Pins down format codes 0 to 8 on whole names, and some of the functions for case and blanks on
 * their own. Names go in and come out in the internal code page, so expected texts with Chinese
 * characters pass through Utf8 or Gb before they are compared.
 */
#include "formats/case_formats.h"

#include <gtest/gtest.h>

#include "core/texts.h"
#include "formats/format_operations.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;
using test::Utf8;

std::string Format(int index, std::string_view name) {
  return ApplyFormat(static_cast<FormatOperation>(index), name, 1, {});
}

TEST(CaseFormats, SampleNameUnderEveryCaseAndBlankCode) {
  // The position in the array is the format code. Codes 0 and 2 differ in the ending: 0 lowers
  // ".Net" too, 2 keeps it.
  const char* expected[] = {
      "hi,您好i am zorvik.net", "HI,您好I AM ZORVIK.NET", "hi,您好i am zorvik.Net",
      "HI,您好I AM ZORVIK.Net", "hi,您好I am Zorvik.net", "hi,您好I am Zorvik.NET",
      "Hi,您好i am zorvik.net", "hi,您好IamZorvik.Net",   "hi,您好I_am_Zorvik.Net",
  };
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Utf8(Format(i, kSampleWithExtension)), expected[i]) << i;
  // Codes 4 and 5 change just the extension, so a name without one comes back as it was.
  EXPECT_EQ(Format(4, kSampleWithoutExtension), kSampleWithoutExtension);
  EXPECT_EQ(Format(5, kSampleWithoutExtension), kSampleWithoutExtension);
  EXPECT_EQ(Utf8(Format(2, kSampleWithoutExtension)), "hi,您好i am zorvik");
}

TEST(CaseFormats, DotsAndShortNames) {
  struct Case {
    int index;
    const char* name;
    const char* expected;
  };
  // The extension starts at the first dot, not the last: for "A.B.C" code 2 lowers "A" and code 4
  // lowers "B.C". In ".HTACCESS" the part before the dot is empty, so code 2 has nothing to
  // change.
  const Case cases[] = {
      {2, "A.B.C", "a.B.C"},
      {4, "A.B.C", "A.b.c"},
      {6, "A.B.C", "A.b.c"},
      {2, ".HTACCESS", ".HTACCESS"},
      {4, ".HTACCESS", ".htaccess"},
      {2, "ABC.", "abc."},
      {4, "ABC.", "ABC."},
      {6, "1abc.TXT", "1abc.txt"},
      {7, "a", "a"},
      {8, "a", "a"},
      {7, " ", ""},
      {8, " ", "_"},
      {7, "ab  ", "ab"},
      {8, "ab  ", "ab__"},
      {7, "a  b", "ab"},
      {8, "a  b", "a__b"},
      {7, "a\tb", "a\tb"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.index, c.name), c.expected) << c.index << c.name;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Format(i, ""), "") << i;
}

TEST(CaseFormats, FullWidthBlankStays) {
  const std::string name = Gb("a　b");  // full-width blank A1 A1
  EXPECT_EQ(RemoveBlanks(name), name);
  EXPECT_EQ(BlanksToUnderscores(name), name);
}

TEST(CaseFormats, MultiByteCharactersComeThroughEveryCaseCode) {
  // 學 is 8C 57: its trail byte is "W". A byte-wise rule would make it 8C 77.
  const std::string name = Gb("學w學.學W");
  EXPECT_EQ(LowerWholeName(name), Gb("學w學.學w"));
  EXPECT_EQ(UpperWholeName(name), Gb("學W學.學W"));
  // The first character is 學, which has no case; "A" is not capitalized in its place but lowered
  // with the rest.
  EXPECT_EQ(CapitalizeFirst(Gb("學ABC")), Gb("學abc"));
  for (int i = 0; i < 9; ++i) {
    const std::string out = Format(i, Gb("學"));
    EXPECT_EQ(out, Gb("學")) << i;
  }
}

}  // namespace
}  // namespace flarnom
