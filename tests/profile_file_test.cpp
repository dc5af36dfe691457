/*
 * Checks an INI-style settings file held in memory: text is parsed once, entries are read with a
 * fallback, and writes change the lines in place. Much of it compares Text() as a whole, because
 * the rule under test is that a write leaves every other line where it was. The rest covers what
 * counts as an entry, which of several equal names is used, and GB text whose second bytes look
 * like ASCII letters or brackets.
 */
#include "settings/profile_file.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;

// A fallback that occurs in none of the files, so a missing key can be told from an empty value.
constexpr std::string_view kAbsent = "<absent>";

TEST(ProfileFile, SectionsAndKeysMatchWithoutRegardToAsciiCase) {
  const ProfileFile file("[LastPath]\r\nYUAN=d:\\src\r\n" + Gb("學") + "=1\r\n");
  EXPECT_EQ(file.ReadString("lastpath", "yuan", kAbsent), "d:\\src");
  EXPECT_EQ(file.ReadString("LASTPATH", "Yuan", kAbsent), "d:\\src");
  EXPECT_EQ(file.ReadString("lastpath", Gb("學"), kAbsent), "1");
  // 學 is 8C 57: its second byte is a "W" that must not be folded to "w".
  EXPECT_EQ(file.ReadString("lastpath", "\x8C\x77", kAbsent), kAbsent);
}

TEST(ProfileFile, ReadsLinesEndingInCrLfLfOrCr) {
  // LF followed by CR is two line ends, not one, which gives the blank line before [b]. Text()
  // writes each line with CR LF, even the last one, which came without an end.
  const ProfileFile file("[a]\rone=1\ntwo=2\r\nthree=3\n\r[b]\rfour=4");
  EXPECT_EQ(file.ReadInteger("a", "one", -1), 1);
  EXPECT_EQ(file.ReadInteger("a", "two", -1), 2);
  EXPECT_EQ(file.ReadInteger("a", "three", -1), 3);
  EXPECT_EQ(file.ReadInteger("b", "four", -1), 4);
  EXPECT_EQ(file.Text(), "[a]\r\none=1\r\ntwo=2\r\nthree=3\r\n\r\n[b]\r\nfour=4\r\n");
}

TEST(ProfileFile, PresentAndEmptyIsNotAbsent) {
  const ProfileFile file("[zifu]\nyulanshi=\nblank=   \n");
  EXPECT_EQ(file.ReadString("zifu", "yulanshi", kAbsent), "");
  EXPECT_EQ(file.ReadString("zifu", "blank", kAbsent), "");
  EXPECT_EQ(file.ReadString("zifu", "missing", kAbsent), kAbsent);
  EXPECT_EQ(file.ReadString("nosection", "yulanshi", kAbsent), kAbsent);
  // Empty text is no number, so the fallback is used although the key is present.
  EXPECT_EQ(file.ReadInteger("zifu", "yulanshi", 7), 7);
}

TEST(ProfileFile, BooleansAreNumbers) {
  // Any number but zero is true, "$0" is read as hexadecimal zero, and text that is no number
  // leaves the fallback standing.
  const ProfileFile file("[x]\nzero=0\none=1\ntwo=2\nword=true\nhex=$0\nempty=\n");
  EXPECT_FALSE(file.ReadBool("x", "zero", true));
  EXPECT_TRUE(file.ReadBool("x", "one", false));
  EXPECT_TRUE(file.ReadBool("x", "two", false));
  EXPECT_TRUE(file.ReadBool("x", "word", true));
  EXPECT_FALSE(file.ReadBool("x", "word", false));
  EXPECT_FALSE(file.ReadBool("x", "hex", true));
  EXPECT_TRUE(file.ReadBool("x", "empty", true));
  EXPECT_TRUE(file.ReadBool("x", "absent", true));
}

TEST(ProfileFile, OnlyTheFirstSectionAndEntryOfANameCount) {
  // The k=0 before the first header belongs to no section but is kept. [A] is the same name as
  // [a], so it is never reached: the j written below goes to the end of the first section while
  // j=4 stays as it was.
  ProfileFile file("k=0\n[a]\nk=1\nk=2\n[A]\nk=3\nj=4\n");
  EXPECT_EQ(file.ReadString("a", "k", kAbsent), "1");
  EXPECT_EQ(file.ReadString("a", "j", kAbsent), kAbsent);
  file.WriteString("a", "k", "9");
  file.WriteString("A", "j", "5");
  EXPECT_EQ(file.ReadString("a", "j", kAbsent), "5");
  EXPECT_EQ(file.Text(), "k=0\r\n[a]\r\nk=9\r\nk=2\r\nj=5\r\n[A]\r\nk=3\r\nj=4\r\n");
}

TEST(ProfileFile, CommentsAndLinesWithoutKeysAreNotEntries) {
  // The header with blanks inside its brackets and text after them still opens section b, so k
  // belongs there and not to a.
  const ProfileFile file("[a]\n;k=1\n=2\nnoequals\n  [  b ]  trailing\nk=3\n");
  EXPECT_EQ(file.ReadString("a", ";k", kAbsent), kAbsent);
  EXPECT_EQ(file.ReadString("a", "k", kAbsent), kAbsent);
  EXPECT_EQ(file.ReadString("b", "k", kAbsent), "3");
}

TEST(ProfileFile, SectionNamesEndAtACharacterBoundary) {
  // 盷 is B1 5D: its second byte is "]".
  const ProfileFile file(Gb("[盷x]\r\n名=值\r\n"));
  EXPECT_EQ(file.ReadString(Gb("盷x"), Gb("名"), kAbsent), Gb("值"));
}

TEST(ProfileFile, WritingReplacesInPlaceAndAddsAtTheEndsKeepingEveryOtherLine) {
  // The replaced line keeps the file's spelling of the key but loses the blanks around it. A new
  // key goes after the last entry of its section, before the blank line and the comment, and a new
  // section goes at the end of the file.
  ProfileFile file(
      "; settings\n[lastpath]\r\n  Yuan = old \r\nother=keep\n\n; end of paths\n[zifu]\n"
      "yulanshi=x");
  file.WriteString("lastpath", "yuan", "new");
  file.WriteInteger("lastpath", "yuancount", 2);
  file.WriteBool("xuanxiang", "chkbox1", true);
  file.WriteString("zifu", "yulanshi", "y");
  file.WriteString("lastpath", "0.yuanpath", "p");
  file.WriteInteger("xuanxiang", "count", -3);
  file.WriteString("lastpath", "yuancount", "3");
  EXPECT_EQ(file.Text(),
            "; settings\r\n[lastpath]\r\nYuan=new\r\nother=keep\r\nyuancount=3\r\n0.yuanpath=p\r\n"
            "\r\n; end of paths\r\n[zifu]\r\nyulanshi=y\r\n[xuanxiang]\r\nchkbox1=1\r\n"
            "count=-3\r\n");
  EXPECT_EQ(file.ReadString("lastpath", "YUAN", kAbsent), "new");
  EXPECT_EQ(file.ReadInteger("Xuanxiang", "Count", 0), -3);
}

TEST(ProfileFile, WrittenFromNothing) {
  ProfileFile file;
  EXPECT_EQ(file.Text(), "");
  file.WriteString("s", "k", Gb("值"));
  EXPECT_EQ(file.Text(), "[s]\r\nk=" + Gb("值") + "\r\n");
}

TEST(ProfileFile, AValueCannotBreakItsLine) {
  // The value is cut at its first CR, LF or NUL, so the rest can neither open a section nor add a
  // key.
  ProfileFile file("[a]\nk=old\n");
  file.WriteString("a", "k", "x\r\n[b]\r\nj=1");
  file.WriteString("a", "n", std::string("y\0z", 3));
  EXPECT_EQ(file.Text(), "[a]\r\nk=x\r\nn=y\r\n");
  EXPECT_EQ(file.ReadString("b", "j", kAbsent), kAbsent);
}

}  // namespace
}  // namespace flarnom
