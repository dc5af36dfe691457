/*
 * Round-trips kept choices through profile text. SaveKeptChoicesInto writes a KeptChoices into the
 * [flarnom] section of a ProfileFile, and LoadKeptChoices reads it back from a second ProfileFile
 * parsed from Text(), so the result rests on the written text alone. Absent or unusable values are
 * expected to equal those of a default-built KeptChoices.
 */
#include "settings/kept_choices.h"

#include <gtest/gtest.h>

#include "core/step_text.h"
#include "settings/profile_file.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;

KeptChoices Load(const std::string& content) { return LoadKeptChoices(ProfileFile(content)); }

TEST(KeptChoices, AFileWithoutTheSectionGivesTheStartValues) {
  EXPECT_EQ(Load(""), KeptChoices{});
  // Keys of other sections must not leak in: Edit4=x under [xuanxiang] leaves Edit4 at "txt".
  EXPECT_EQ(Load("[lastpath]\r\nyuan=/a\r\n[xuanxiang]\r\nchkbox1=1\r\nEdit4=x\r\n"),
            KeptChoices{});
  // The comparisons above hold whatever the defaults are, so these literals pin them.
  const KeptChoices start;
  EXPECT_EQ(start.options.Edit4, "txt");
  EXPECT_EQ(start.options.Edit8, "was");
  EXPECT_EQ(start.options.se1, 1);
  EXPECT_EQ(start.cb1, -1);
  EXPECT_EQ(start.options.pinyinSeparator, "");
  EXPECT_EQ(start.options.pinyinCase, PinyinCase::Lower);
  EXPECT_EQ(start.options.sourceEncoding, "GB18030");
  EXPECT_FALSE(start.position);
}

TEST(KeptChoices, TextsComeBackExactly) {
  KeptChoices choices;
  // Outer blanks, quotes, = and ; are what a key=value reader could trim or cut at.
  choices.options.Edit4 = Gb(" 新 名 ");
  choices.options.Edit5 = "\"q\"";
  choices.options.Edit7 = "'";
  // The start value is "was", so an empty text must be stored as such, not read back as a missing
  // key.
  choices.options.Edit8 = "";
  choices.options.Edit9 = "a=b;c";
  choices.options.Edit10 = Gb("學\t");
  choices.options.se1 = 100;
  choices.cb1 = 27;  // the last of the format list
  choices.options.sourceEncoding = "Shift_JIS";
  choices.options.pinyinSeparator = " ";
  choices.options.pinyinCase = PinyinCase::Capitalized;
  choices.listSource = Gb("/照片/ 2024 ");
  choices.untickedExtensions = {".jpg", Gb(".文本")};
  choices.position = WindowPosition{-20, 700};
  ProfileFile file("; mine\r\n[zifu]\r\nyulanshi=s\r\n");
  SaveKeptChoicesInto(file, choices);
  EXPECT_EQ(LoadKeptChoices(ProfileFile(file.Text())), choices);
  // Saving keeps the text already there byte for byte and adds its own section after it.
  EXPECT_TRUE(file.Text().starts_with("; mine\r\n[zifu]\r\nyulanshi=s\r\n[flarnom]\r\n"));
}

TEST(KeptChoices, ValuesThatAreNotWhatTheKeyNeedsReadAsStartValues) {
  struct Row {
    const char* what;
    std::string lines;
    KeptChoices expected;
  };
  KeptChoices stepTwo;
  stepTwo.options.se1 = 2;
  KeptChoices format;
  format.cb1 = 9;
  KeptChoices upperPinyin;
  upperPinyin.options.pinyinCase = PinyinCase::Upper;
  KeptChoices big5;
  big5.options.sourceEncoding = "Big5";
  KeptChoices placed;
  placed.position = WindowPosition{10, 0};
  KeptChoices twoUnticked;
  twoUnticked.untickedExtensions = {".a", ".c"};
  // The count bounds the indexes read: with 3, unticked0 to unticked2 count, the empty one is
  // skipped and unticked3 is ignored. Under the huge count, the gap from 1 to 4 does not end the
  // list, so .c at 5 is still found. A position needs both numbers, or none is kept.
  const Row rows[] = {
      {"a step below the range", "se1=0", {}},
      {"a step above the range", "se1=101", {}},
      {"a step that is a word", "se1=two", {}},
      {"a step in hexadecimal", "se1=0x2", stepTwo},
      {"a format past the list", "cb1=28", {}},
      {"a pinyin case past the list", "pinyinCase=3", {}},
      {"a pinyin case", "pinyinCase=1", upperPinyin},
      {"a format below none", "cb1=-2", {}},
      {"an encoding", "fixEncoding=\"Big5\"", big5},
      {"an encoding ICU does not know", "fixEncoding=\"no-such-code\"", {}},
      {"an empty encoding", "fixEncoding=\"\"", {}},
      {"a format", "cb1=9", format},
      {"a position without its top", "left=10", {}},
      {"a position", "left=10\r\ntop=0", placed},
      {"a position that is a word", "left=10\r\ntop=x", {}},
      {"unticked entries past the count and empty ones",
       "untickedCount=3\r\nunticked0=.a\r\nunticked1=\r\nunticked2=.c\r\nunticked3=.d",
       twoUnticked},
      {"a huge unticked count", "untickedCount=2147483647\r\nunticked0=.a\r\nunticked5=.c",
       twoUnticked},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Load("[flarnom]\r\n" + row.lines + "\r\n"), row.expected) << row.what;
  }
}

// The 高级改名 dialog's steps: written only once there are any, read back
// whole, and a step whose text no longer reads is dropped, not the list.
TEST(KeptChoices, StepListsComeBackAndDamagedStepsAreDropped) {
  ProfileFile untouched("[flarnom]\r\nse1=2\r\n");
  SaveKeptChoicesInto(untouched, KeptChoices{});
  // The bare word matches stepCount as well as step0, so neither may appear.
  EXPECT_EQ(untouched.Text().find("step"), std::string::npos);

  KeptChoices choices;
  std::string error;
  for (const char* text : {"template/{n:03}_{name}", "regex/a\\/b/c/ie", "insert/after=x/-/a"}) {
    choices.advanced.steps.push_back(*ParseStepText(Gb(text), error));
  }
  choices.advanced.numbering = {OrderKey::Taken, true, -5, 3, true};
  ProfileFile file;
  SaveKeptChoicesInto(file, choices);
  EXPECT_EQ(LoadKeptChoices(ProfileFile(file.Text())), choices);

  // Cleared again, the list is written empty rather than left as it was.
  SaveKeptChoicesInto(file, KeptChoices{});
  // The numbering saved with the steps must return to its start values too.
  EXPECT_EQ(LoadKeptChoices(ProfileFile(file.Text())), KeptChoices{});

  KeptChoices kept;
  kept.advanced.steps.push_back(*ParseStepText("format/2", error));
  kept.advanced.numbering.order = OrderKey::Natural;
  // Of three counted steps, step0 has an unknown word and step2 is absent, which leaves format/2;
  // numberStart=x falls back while numberOrder is still taken.
  EXPECT_EQ(Load("[flarnom]\r\nstepCount=3\r\nstep0=\"frobnicate/1\"\r\nstep1=\"format/2\"\r\n"
                 "numberOrder=natural\r\nnumberStart=x\r\n"),
            kept);
}

}  // namespace
}  // namespace flarnom
