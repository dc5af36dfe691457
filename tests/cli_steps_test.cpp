// flarnom-cli with rename steps: photos numbered by the date taken, music
// named by its tags, a regular expression in place, a format and a template
// saved as a preset and run again; each previewed by the dry run exactly as
// the run does it, and undone.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "cli_fixture.h"
#include "media_samples.h"

namespace flarnom {
namespace {

class CliSteps : public CliTest {
 protected:
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }
};

TEST_F(CliSteps, PhotosNumberedInTheOrderTheyWereTaken) {
  // Names in one order, dates in another; numbered by date, 1 to 30.
  constexpr int kPhotos = 30;
  test::MakeFolders(src);
  std::vector<std::pair<std::string, std::string>> byDate;  // date, original name
  for (int i = 0; i < kPhotos; ++i) {
    const int minute = (i * 7) % kPhotos;  // a permutation of 0..29
    char date[32], name[32];
    std::snprintf(date, sizeof date, "2023:07:%02d 10:%02d:00", 1 + minute % 3, minute);
    std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
    test::MakePhoto(src + "/" + name, date);
    byDate.emplace_back(date, name);
  }
  std::sort(byDate.begin(), byDate.end());
  PlannedThenDone({"run", "--order", "exif", "--rule", "template/旅行_{n:03}", "--rule",
                   "regex/jpg/jpg/ie", src, out});
  for (int k = 0; k < kPhotos; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/旅行_%03d.jpg", k + 1);
    EXPECT_EQ(test::ReadFile(out + name), test::ReadFile(src + "/" + byDate[k].second)) << name;
  }
  const CliResult undone = Cli({"undo", "--yes"});
  EXPECT_EQ(undone.exitCode, 0) << undone.err;
  EXPECT_FALSE(test::Exists(out + "/旅行_001.jpg"));
}

TEST_F(CliSteps, MusicNamedByItsTags) {
  test::MakeFolders(src);
  test::MakeMp3(src + "/a.mp3", "", "Intro", 1);
  test::MakeMp3(src + "/b.mp3", "", "第二首", 12);
  test::WriteFile(src + "/cover.mp3", "no tags");
  const CliResult done = PlannedThenDone(
      {"run", "--rule", "template/{audio.track:02} - {audio.title|\"未知\"}", src, out});
  EXPECT_TRUE(test::Exists(out + "/01 - Intro.mp3"));
  EXPECT_TRUE(test::Exists(out + "/12 - 第二首.mp3"));
  // No track: an empty text and a note; no title: the default.
  EXPECT_TRUE(test::Exists(out + "/ - 未知.mp3"));
  EXPECT_NE(done.err.find("the file has no audio.track: its text is empty"), std::string::npos)
      << done.err;
}

TEST_F(CliSteps, CaseInsensitiveRegexInPlaceAndUndone) {
  test::MakeFolders(src);
  // Each name matches, so each is renamed.
  for (const char* name : {"IMG_12.jpg", "img_3.JPG"}) test::WriteFile(src + "/" + name, name);
  const auto before = test::TreeContents(src);
  PlannedThenDone({"run", "--rule", "regex/^img_(\\d+)$/照片$1/i", src, src});
  EXPECT_EQ(test::ReadFile(src + "/照片12.jpg"), "IMG_12.jpg");
  EXPECT_EQ(test::ReadFile(src + "/照片3.JPG"), "img_3.JPG");
  const CliResult undone = Cli({"undo", "--yes"});
  EXPECT_EQ(undone.exitCode, 0) << undone.err;
  EXPECT_EQ(test::TreeContents(src), before);
}

// Size and times come from each file itself, at every depth of the tree (the
// sub-folders' files are read beside their listing, the top folder's as met).
TEST_F(CliSteps, TemplateFactsAreEachFilesOwnAtEveryDepth) {
  struct File {
    const char* path;
    std::string_view content;
    std::time_t modified;  // noon UTC: the same year in every time zone
    const char* expected;
  };
  const File files[] = {
      {"/top.txt", "abc", 946728000, "/top_3_2000.txt"},
      {"/a/one.txt", "12345", 1615032000, "/a/one_5_2021.txt"},
      {"/a/b/two.txt", "", 946728000, "/a/b/two_0_2000.txt"},
      {"/a/b/three.txt", "1234567", 1615032000, "/a/b/three_7_2021.txt"},
  };
  test::MakeFolders(src + "/a/b");
  for (const File& f : files) {
    test::WriteFile(src + f.path, f.content);
    const timespec times[2] = {{f.modified, 0}, {f.modified, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (src + f.path).c_str(), times, 0), 0);
  }
  // Sorted by size, the files are planned in another order than listed.
  PlannedThenDone(
      {"run", "--order", "size", "--rule", "template/{name}_{size}_{mtime:%Y}/n", src, out});
  for (const File& f : files) {
    EXPECT_EQ(test::ReadFile(out + f.expected), f.content) << f.expected;
  }
}

// A pattern that does not match leaves a name as it was, and the file keeps
// it, in a copy run and in place: no counter, no rename. The window's own
// operation as a step still gives a name it leaves the counter, as alone.
TEST_F(CliSteps, NamesTheStepsLeaveAreKept) {
  for (const char* name : {"IMG_1.jpg", "notes.txt", "readme"}) {
    test::WriteFile(src + "/" + name, name);
  }
  const CliResult copied = PlannedThenDone({"run", "--rule", "regex/^img_/photo_/i", src, out});
  EXPECT_EQ(test::TreeContents(out),
            (std::map<std::string, std::string>{
                {"notes.txt", "notes.txt"}, {"photo_1.jpg", "IMG_1.jpg"}, {"readme", "readme"}}));
  EXPECT_EQ(copied.err, "");

  const auto before = test::TreeContents(src);
  PlannedThenDone({"run", "--rule", "regex/^img_/photo_/i", src, src});
  EXPECT_EQ(test::TreeContents(src),
            (std::map<std::string, std::string>{
                {"notes.txt", "notes.txt"}, {"photo_1.jpg", "IMG_1.jpg"}, {"readme", "readme"}}));
  EXPECT_EQ(Cli({"undo", "--yes"}).exitCode, 0);
  EXPECT_EQ(test::TreeContents(src), before);

  // notes.txt, the second file, keeps its extension "txt": the counter 2 goes in.
  const CliResult op = Cli({"run", "-n", "--ext-mode", "replace", "--ext", "txt", "--rule", "op",
                            "--rule", "regex/^zzz//", src, tmp / "op"});
  EXPECT_NE(op.out.find("/op/notes2.txt\n"), std::string::npos) << op.out;
}

TEST_F(CliSteps, FormatTemplateAndCounterSavedAsAPresetAndRunAgain) {
  test::MakeFolders(src + "/sub");
  test::WriteFile(src + "/第2集 運動會.txt", "a");
  test::WriteFile(src + "/第10集 運動會.txt", "b");
  test::WriteFile(src + "/sub/第1集 電視.txt", "c");
  test::WriteFile(src + "/skip.log", "d");
  const std::vector<std::string> rules = {"--rule",
                                          "format/11",
                                          "--rule",
                                          "template/{name}_{n:02}",
                                          "--order",
                                          "natural",
                                          "--number-per-folder",
                                          "--skip-ext",
                                          ".log"};
  std::vector<std::string> first = {"run", "--save-preset", "简体编号"};
  first.insert(first.end(), rules.begin(), rules.end());
  first.insert(first.end(), {src, out});
  PlannedThenDone(first);
  const auto made = test::TreeContents(out);
  EXPECT_EQ(test::ReadFile(out + "/第2集 运动会_01.txt"), "a");
  EXPECT_EQ(test::ReadFile(out + "/第10集 运动会_02.txt"), "b");
  EXPECT_EQ(test::ReadFile(out + "/sub/第1集 电视_01.txt"), "c");
  EXPECT_FALSE(test::Exists(out + "/skip.log"));

  const CliResult listed = Cli({"presets"});
  EXPECT_EQ(listed.out, "简体编号\n");
  const CliResult shown = Cli({"presets", "简体编号"});
  EXPECT_NE(shown.out.find("rule = format/11\nrule = template/{name}_{n:02}\norder = natural\n"),
            std::string::npos)
      << shown.out;

  const std::string again = tmp / "again";
  PlannedThenDone({"run", "--preset", "简体编号", src, again});
  EXPECT_EQ(test::TreeContents(again), made);
}

TEST_F(CliSteps, BadRulesAndDamagedPresetsStopBeforeTheRun) {
  test::MakeFolders(src);
  test::WriteFile(src + "/a.txt", "a");
  test::WriteFile(tmp / "damaged.preset", "rule = format/1\norder = sideways\n");
  test::WriteFile(tmp / "form.preset", "rule = template/{n:abc}\n");
  struct Row {
    std::vector<std::string> args;
    const char* says;
  };
  const Row table[] = {
      {{"--rule", "regex/(a/x"}, "the regular expression is not valid"},
      {{"--rule", "regex/(a)/$3"}, "names a group the pattern has not"},
      {{"--rule", "template/{nope}"}, "unknown field"},
      {{"--rule", "template/{名字}"}, "step 1 (template/{名字}): unknown field \"名字\""},
      {{"--rule", "template/{n:三}"}, "not \"三\""},
      {{"--rules", tmp / "form.preset"}, "width in digits, at most 64 (as in {n:03}), not \"abc\""},
      {{"--rule", "nope"}, "unknown step"},
      {{"--rules", tmp / "damaged.preset"}, "damaged.preset: line 2: the order is"},
      {{"--preset", "none"}, "none.preset: no such preset file"},
  };
  for (const Row& row : table) {
    std::vector<std::string> args = {"run"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    args.insert(args.end(), {src, out});
    const CliResult result = Cli(args);
    SCOPED_TRACE(row.says);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(row.says), std::string::npos) << result.err;
    EXPECT_FALSE(test::Exists(out));
  }
}

}  // namespace
}  // namespace flarnom
