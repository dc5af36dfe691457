// Step lists on single names: each step kind, chains, the text form and its
// errors, and the one-step list that must name files as the operation alone.

#include <gtest/gtest.h>

#include <cstdint>

#include "core/name_template.h"
#include "core/numbering_order.h"
#include "core/step_program.h"
#include "core/step_text.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;
using test::Utf8;

// The steps of `rules` (UTF-8 rule texts) on `name`, as the `index`-th file of a run.
std::string Through(std::vector<std::string> rules, std::string_view name, int64_t index = 0,
                    std::string* missing = nullptr, const RenameOptions& options = {}) {
  // Takes the path of a real rule list: each text is parsed into a step, the list is compiled, and
  // the program is run on one name. The checks are EXPECT and not ASSERT because the function
  // returns a value, which ASSERT does not allow.
  StepList list;
  for (const std::string& rule : rules) {
    std::string error;
    auto step = ParseStepText(Gb(rule), error);
    EXPECT_TRUE(step) << rule << ": " << error;
    // A rule that did not parse is left out and the others still run; the check above has failed
    // the test by then.
    if (step) list.steps.push_back(*step);
  }
  std::string error;
  auto program = StepProgram::Compile(list, options, error);
  EXPECT_TRUE(program) << error;
  // Without a program there is nothing to run, and the dereference below would be undefined.
  if (!program) return {};
  std::string notes;
  // The 1 is the number the window's operation puts in, while index drives {n}, which is index +
  // 1. With index 4, "op/name-mode=after/name=_old" makes photo_old1.jpg but "template/{n}" makes
  // 5.jpg.
  std::string made = PreviewName(*program, Gb(name), 1, index, notes);
  // Overwritten on each call, also with an empty text, so a test can pass the same string again
  // and not see an earlier note.
  if (missing) *missing = Utf8(notes);
  return Utf8(made);
}

TEST(RenameSteps, EachKindOnItsOwn) {
  struct Row {
    const char* rule;
    const char* name;
    const char* expected;
  };
  // Without a flag a step sees the name without its extension; a trailing e gives it the extension
  // and a the whole name. Negative positions count from the end: insert/-1/X puts X before the
  // last character, abXc. Positions and counts beyond the end stop there, so insert/99 appends and
  // remove/1/50 leaves just the first character.
  const Row table[] = {
      // Regular expressions: groups, letter case, scope, Chinese text.
      {"regex/^(img)_(\\d+)$/$2-$1/i", "IMG_12.jpg", "12-IMG.jpg"},
      {"regex/^(img)_(\\d+)$/$2-$1", "IMG_12.jpg", "IMG_12.jpg"},
      {"regex/jpe?g/jpg/ie", "a.JPEG", "a.jpg"},
      {"regex/\\./_/a", "a.b.c", "a_b_c"},
      {"regex/集$/话", "第2集.mp4", "第2话.mp4"},
      {"regex/(\\d+)/<$1>", "第2集10.mp4", "第<2>集<10>.mp4"},
      // Inserts count characters, not bytes.
      {"insert/0/new_", "a.txt", "new_a.txt"},
      {"insert/-1/X", "abc.txt", "abXc.txt"},
      {"insert/2/中", "運動會.txt", "運動中會.txt"},
      {"insert/99/_end", "ab.txt", "ab_end.txt"},
      {"insert/after=第/0", "第2集.txt", "第02集.txt"},
      {"insert/before=集/_", "第2集.txt", "第2_集.txt"},
      {"insert/after=無/x", "第2集.txt", "第2集.txt"},
      {"insert/0/old_/e", "a.txt", "a.old_txt"},
      // Removes.
      {"remove/0/2", "abcd.txt", "cd.txt"},
      {"remove/-2/2", "運動會館.txt", "運動.txt"},
      {"remove/1/50", "abcd.txt", "a.txt"},
      {"remove-between/[/]", "[广告]片名[1].mp4", "片名[1].mp4"},
      {"remove-between/(/)", "no brackets.txt", "no brackets.txt"},
      // Templates.
      {"template/{name}_{n:03}", "a.jpg", "a_005.jpg"},
      {"template/{n}", "a.jpg", "5.jpg"},
      {"template/{pinyin}-{name}", "北京.txt", "bj-北京.txt"},
      {"template/{ext}.{name}/a", "a.b.jpg", "jpg.a.b"},
      {"template/{{{name}}}", "a.txt", "{a}.txt"},
      {"template/{audio.title|\"未知\"}", "x.mp3", "未知.mp3"},
      // The window's operation with its own options, and a format.
      {"op/name-mode=after/name=_old", "photo.jpg", "photo_old1.jpg"},
      {"op/ext-mode=replace/ext=bak", "photo.jpg", "photo.bak"},
      {"format/1", "a.txt", "A.TXT"},
      {"format/8", "a b c.txt", "a_b_c.txt"},
      // A step that changes nothing keeps a name's last dot with nothing after it.
      {"regex/zzz/y", "trail.", "trail."},
      {"regex/zzz/y", "...", "..."},
      {"regex/zzz/y/e", "trail.", "trail."},
      {"insert/after=無/x", "a.b.", "a.b."},
      {"template/{name}", "a.", "a."},
      {"regex/^$/txt/e", "a.", "a.txt"},
      {"remove/0/9/e", "a.txt", "a"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.rule);
    EXPECT_EQ(Through({row.rule}, row.name, 4), row.expected);
  }
}

TEST(RenameSteps, ChainsApplyInOrder) {
  struct Row {
    std::vector<std::string> rules;
    const char* name;
    const char* expected;
  };
  // "insert/-0" means the end of the name, which a position read as a plain number would lose: "ab
  // - cd" becomes "cd", then "[cd", then "[cd]". In the row after it, "[x]my song" becomes "my
  // song", "my_song" and "MY_SONG", and the extension stays as it was.
  const Row table[] = {
      {{"format/11", "template/{name}_{n:02}"}, "運動會.txt", "运动会_03.txt"},
      {{"template/{name}_{n:02}", "format/11"}, "運動會.txt", "运动会_03.txt"},
      {{"regex/^(\\w+) - (\\w+)$/$2/i", "insert/0/[", "insert/-0/]"}, "ab - cd.mp3", "[cd].mp3"},
      {{"remove-between/[/]", "format/8", "format/3"}, "[x]my song.txt", "MY_SONG.txt"},
      // The extension a step makes is the one the next step sees.
      {{"regex/jpeg/jpg/e", "template/{n:02}.{ext}/a"}, "a.jpeg", "03.jpg"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.rules.front());
    EXPECT_EQ(Through(row.rules, row.name, 2), row.expected);
  }
}

TEST(RenameSteps, OneOperationStepNamesAsTheOperationAlone) {
  // Every rename code and a few formats, with and without a dot: the list
  // {op} must make exactly the name TransformName makes.
  const char* names[] = {"photo.jpg", "readme", "a.tar.gz", "運動會.TXT"};
  // The codes above RenameCodeCount stand for formats: the first of them gives cb1 = 0 and the
  // last cb1 = 10.
  for (int code = 1; code <= RenameCodeCount + 11; ++code) {
    RenameOptions o;
    o.Edit4 = "new";
    o.Edit5 = "bak";
    o.Edit7 = "ot";
    o.Edit8 = "OT";
    if (code <= RenameCodeCount) {
      // Codes 1 to 4 change the name alone, 5 to 8 the extension alone, and from 9 on both, four
      // extension modes to each name mode. Code 14 gives i = 5 / 4 = 1 and j = 5 % 4 = 1; code 6
      // gives i = -1 and j = 1.
      const int i = code <= 4 ? code - 1 : code <= 8 ? -1 : (code - 9) / 4;
      const int j = code <= 4 ? -1 : code <= 8 ? code - 5 : (code - 9) % 4;
      o.CheckBox1 = i >= 0;
      o.CheckBox2 = j >= 0;
      // An index of -1 matches no button, so that group stays off. The fourth button of the name
      // group is number 7 and that of the extension group number 8.
      o.RadioButton1 = i == 0, o.RadioButton2 = i == 1, o.RadioButton3 = i == 2,
      o.RadioButton7 = i == 3;
      o.RadioButton4 = j == 0, o.RadioButton5 = j == 1, o.RadioButton6 = j == 2,
      o.RadioButton8 = j == 3;
    } else {
      o.CheckBox3 = true;
      o.cb1 = code - RenameCodeCount - 1;
      // This format takes the name from a page's title, and the names here have no file behind
      // them.
      if (o.cb1 == static_cast<int>(FormatOperation::NameFromPageTitle)) continue;
    }
    for (const char* name : names) {
      SCOPED_TRACE(std::to_string(code) + " " + name);
      // New for each name, so that nothing the operation keeps from one name reaches the next.
      OperationState state;
      const std::string alone = Utf8(TransformName(o, state, Gb(name), 7));
      StepList list;
      // A step left at its defaults is the operation with no keys of its own, so it works by the
      // options given to Compile.
      list.steps.push_back(RenameStep{});
      std::string error, missing;
      auto program = StepProgram::Compile(list, o, error);
      ASSERT_TRUE(program) << error;
      EXPECT_EQ(Utf8(PreviewName(*program, Gb(name), 7, 0, missing)), alone);
      EXPECT_EQ(program->Renames(), !o.CheckBox3);
    }
  }
}

// A number's form pads it with zeros to its width, the sign before the
// zeros; no width cuts a number, and the widest form is 64 digits.
TEST(RenameSteps, NumbersPadToTheirFormsWidth) {
  struct Row {
    int64_t value;
    const char* format;
    std::string expected;
  };
  // The width counts digits and not the sign, so -5 in "03" has four characters. INT64_MAX has 19
  // digits and gets one zero in "20". INT64_MIN has no positive counterpart in int64_t, so simply
  // negating it would overflow. A form that is no width, such as "%Y", pads nothing.
  const Row table[] = {
      {5, "03", "005"},
      {-5, "03", "-005"},
      {1234, "02", "1234"},
      {7, "", "7"},
      {7, "%Y", "7"},
      {0, "1", "0"},
      {7, "99", std::string(63, '0') + "7"},
      {INT64_MIN, "", "-9223372036854775808"},
      {INT64_MAX, "20", "09223372036854775807"},
  };
  for (const Row& row : table) {
    EXPECT_EQ(PaddedNumber(row.value, row.format), row.expected) << row.value << " " << row.format;
  }
  // Through a template, whose form is read once for every file.
  for (int64_t index : {0, 9, 10}) {
    // Index 0 gives "01", 9 gives "10" and 10 gives "11": the zero has to go exactly when the
    // number reaches two digits.
    EXPECT_EQ(Through({"template/{n:02}_{name}"}, "a.jpg", index),
              (index + 1 < 10 ? "0" : "") + std::to_string(index + 1) + "_a.jpg");
  }
}

TEST(RenameSteps, MissingFieldsGiveEmptyTextsAndANote) {
  std::string missing;
  EXPECT_EQ(Through({"template/{exif.date}_{name}"}, "p.jpg", 0, &missing), "_p.jpg");
  EXPECT_EQ(missing, "exif.date");
  // Both fields are empty, so only the "-" between them is left. The note keeps alternatives
  // together as one entry, as the template wrote them, and parts entries with a comma.
  EXPECT_EQ(Through({"template/{audio.artist|audio.album}-{audio.title}"}, "s.mp3", 0, &missing),
            "-.mp3");
  EXPECT_EQ(missing, "audio.artist|audio.album, audio.title");
  // A quoted text as the last alternative always has a value, so nothing counts as missing.
  EXPECT_EQ(Through({"template/{audio.artist|\"无名\"}"}, "s.mp3", 0, &missing), "无名.mp3");
  EXPECT_EQ(missing, "");
}

TEST(StepText, RoundTrips) {
  // Each rule is in the exact form StepText writes, flags in the order "ie" included; another
  // spelling of the same step could parse and still fail here. The escaped slash must come back
  // escaped, or it would end the pattern on the next reading.
  const char* rules[] = {
      "op",
      "op/name-mode=after/name=_old",
      "op/ext-mode=partial/find-ext=jp/replace-ext=JP/step=3",
      "format/11",
      "regex/^(a|b)\\/c$/$1/ie",
      "regex/x/y",
      "insert/-2/中文/a",
      "insert/after=第/0",
      "insert/before=集/_",
      "remove/3/2/e",
      "remove/-1/1",
      "remove-between/[/]",
      "template/{exif.date|mtime:%Y%m%d}_{n:03}",
      "template/{name}/a",
  };
  for (const char* rule : rules) {
    SCOPED_TRACE(rule);
    std::string error;
    const auto step = ParseStepText(Gb(rule), error);
    ASSERT_TRUE(step) << error;
    EXPECT_EQ(Utf8(StepText(*step)), rule);
  }
}

TEST(StepText, ErrorsSayWhat) {
  struct Row {
    const char* rule;
    const char* says;
  };
  const Row table[] = {
      {"bogus/1", "unknown step"},
      {"format/99", "index from 0 to"},
      {"format", "write it as format/INDEX"},
      {"regex//x", "the pattern is empty"},
      {"regex/a/b/q", "the flags are"},
      {"insert/x/y", "the position is"},
      {"remove/after=a/2", "the position is N or -N"},
      {"remove/0/-1", "the count"},
      {"template/x/z", "the scope is"},
      {"op/name-mode=sideways", "bad value"},
      {"op/colour=red", "unknown key"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.rule);
    std::string error;
    EXPECT_FALSE(ParseStepText(row.rule, error));
    // Looks for a fragment only, so the words around it may change. The rules go in without Gb
    // because they are plain ASCII.
    EXPECT_NE(error.find(row.says), std::string::npos) << error;
  }
}

TEST(StepProgram, RefusesWhatCannotRunBeforeTheRun) {
  struct Row {
    const char* rule;
    const char* says;
  };
  // These rules are well formed as step texts, which the ASSERT below requires; what is wrong lies
  // inside the pattern or template and comes out on compiling. The pattern (a) has one group, so
  // $2 has nothing to name.
  const Row table[] = {
      {"regex/(/x", "not valid (U_REGEX_MISMATCHED_PAREN at character 2)"},
      {"regex/[a-/x", "not valid"},
      {"regex/(a)/$2", "names a group the pattern has not"},
      {"regex/(?<y>a)/${z}", "names a group the pattern has not"},
      {"template/{nope}", "unknown field \"nope\""},
      {"template/{n", "without its \"}\""},
      {"template/n}", "without its \"{\""},
      {"template/{audio.artist|\"x}", "a \"{\" without its \"}\""},
      {"template/{n:abc}", "width in digits, at most 64 (as in {n:03}), not \"abc\""},
      {"template/{size:-3}", "not \"-3\""},
      {"template/{audio.track:65}", "not \"65\""},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.rule);
    std::string error;
    auto step = ParseStepText(row.rule, error);
    ASSERT_TRUE(step) << error;
    StepList list;
    // The faulty rule goes second, behind a step that compiles, so the error must point at the
    // right step, counted from 1.
    list.steps = {RenameStep{}, *step};
    EXPECT_FALSE(StepProgram::Compile(list, {}, error));
    EXPECT_NE(error.find(std::string("step 2 (") + row.rule + "): "), std::string::npos) << error;
    EXPECT_NE(error.find(row.says), std::string::npos) << error;
  }
}

TEST(NaturalOrder, DigitRunsAreNumbers) {
  // Letter case does not count, so IMG11 follows img10. In img011b the run 011 equals 11, and the
  // b after it puts it behind IMG11. Each neighbouring pair is tried both ways round.
  const char* ordered[] = {"img1", "img2", "img9", "img10", "IMG11", "img011b", "第2集", "第10集"};
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    SCOPED_TRACE(ordered[i]);
    EXPECT_TRUE(NaturalLess(Gb(ordered[i]), Gb(ordered[i + 1])));
    EXPECT_FALSE(NaturalLess(Gb(ordered[i + 1]), Gb(ordered[i])));
  }
  EXPECT_FALSE(NaturalLess("a", "a"));
  // Leading zeros tie as numbers and are told apart by bytes, never both ways.
  EXPECT_NE(NaturalLess("x01", "x1"), NaturalLess("x1", "x01"));
}

TEST(NaturalOrder, FilesFirstThenFoldersInListingOrder) {
  std::vector<FolderEntry> entries;
  for (const char* name : {"b10.txt", "zdir", "b9.txt", "adir", "B1.txt"}) {
    FolderEntry e;
    e.name = e.diskName = name;
    e.isFolder = std::string_view(name).ends_with("dir");
    e.isRegular = !e.isFolder;
    entries.push_back(e);
  }
  Numbering numbering;
  numbering.order = OrderKey::Natural;
  const auto all = [](const FolderEntry&) { return true; };
  // The result holds indexes into entries. B1, b9 and b10 are at 4, 2 and 0; the folders follow as
  // listed, zdir at 1 before adir at 3, not sorted by name.
  EXPECT_EQ(HandlingOrder(entries, numbering, -1, nullptr, all),
            (std::vector<std::size_t>{4, 2, 0, 1, 3}));
  // Turns round the files only; the folders keep their places at the end.
  numbering.descending = true;
  EXPECT_EQ(HandlingOrder(entries, numbering, -1, nullptr, all),
            (std::vector<std::size_t>{0, 2, 4, 1, 3}));
  // Empty although five entries went in and descending is still set, so a caller must not take an
  // empty result for a folder with nothing in it.
  numbering.order = OrderKey::Listing;
  EXPECT_TRUE(HandlingOrder(entries, numbering, -1, nullptr, all).empty());
}

}  // namespace
}  // namespace flarnom
