// flarnom-cli with the formats after the first 11: chosen by --format, with
// the pinyin options, in `name` and in a real `run`.

#include "cli_fixture.h"

namespace flarnom {
namespace {

using CliFormatsTest = CliTest;

// Each row runs the `name` command once and expects one output line for each name given. Formats
// 23 and 10 show the difference that words make: 银行 gives "yh" when read as a word and "yx"
// character by character. In the first row 长 is "z" in 长大 and "c" in 长城.
TEST_F(CliFormatsTest, NameAppliesTheNewFormatsAndTheirOptions) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  } cases[] = {
      {{"--format=23", "长大的长城", "银行 Trip.jpg"}, {"zddcc", "yh Trip.jpg"}},
      {{"--format=10", "银行"}, {"yx"}},  // the first pinyin format reads each character alone
      {{"--format=24", "--pinyin-separator", " ", "--pinyin-case", "capitalized", "重庆银行.txt"},
       {"Chong Qing Yin Hang.txt"}},
      {{"--format=25", "--pinyin-separator=-", "音乐.mp3"}, {"yīn-yuè.mp3"}},
      {{"--format=26", "--pinyin-case=upper", "长城"}, {"CHANG2CHENG2"}},
      {{"--format=12", "头发 发展.txt"}, {"頭髮 發展.txt"}},
      {{"--format=18", "軟體"}, {"软件"}},
      {{"--format=19", "ＡＢＣ（１）　报告.txt"}, {"ABC(1) 报告.txt"}},
      {{"--format=21", "straße é.txt"}, {"STRASSE É.TXT"}},
      {{"--format=22", "élan vital.TXT"}, {"Élan Vital.TXT"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"name"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CliResult r = Cli(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.OutLines(), c.lines) << c.args[0];
  }
}

// The separator also goes between words, so 重庆 and 银行 join into one chain of four syllables.
// ReadMe has no Chinese characters and keeps its name and case. The differing contents show which
// source each copy came from.
TEST_F(CliFormatsTest, RunNamesTheCopiesByWords) {
  test::MakeFolders(src);
  test::WriteFile(src + "/重庆银行.txt", "x");
  test::WriteFile(src + "/ReadMe", "y");
  CliResult r = Cli({"run", "-q", "--format", "24", "--pinyin-separator", "_", src, out});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(test::ReadFile(out + "/chong_qing_yin_hang.txt"), "x");
  EXPECT_EQ(test::ReadFile(out + "/ReadMe"), "y");
}

// A tree of GBK names as `unzip -O` of a Windows zip leaves it: the dry run
// prints the lines the run prints, folders renamed in place included, and
// each name shows as its characters; a bad encoding is refused up front.
TEST_F(CliFormatsTest, FixEncodingIsForeseenByTheDryRun) {
  const std::string photos = "\xd5\xd5\xc6\xac";      // 照片
  const std::string spring = "\xb4\xba\xbd\xda.JPG";  // 春节.JPG
  test::WriteFile(src + "/" + photos + "/" + spring, "jpg");
  test::WriteFile(src + "/\xce\xc4\xb5\xb5.TXT", "doc");  // 文档.TXT
  const CliResult json = Cli({"run", "-n", "--output", "json", "--fix-encoding", src, src});
  EXPECT_NE(json.out.find("{\"source\":\"" + src + "/照片\",\"target\":\"" + src +
                          "/照片\",\"state\":\"renamed\",\"folder\":true}"),
            std::string::npos)
      << json.out;
  for (const std::string& target : {out, src}) {
    const std::vector<std::string> doneLines =
        PlannedThenDone({"run", "--fix-encoding=GB18030", src, target}).OutLines();
    EXPECT_NE(std::find(doneLines.begin(), doneLines.end(),
                        src + "/照片/春节.JPG -> " + target + "/照片/春节.JPG"),
              doneLines.end());
    EXPECT_EQ(test::ReadFile(target + "/照片/春节.JPG"), "jpg");
    EXPECT_EQ(test::ReadFile(target + "/文档.TXT"), "doc");
  }
  EXPECT_FALSE(test::Exists(src + "/" + photos));  // renamed in place
  const CliResult refused = Cli({"run", "--fix-encoding=no-such-code", src, out});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(
      refused.err.find("option --fix-encoding takes an encoding ICU knows, not 'no-such-code'"),
      std::string::npos)
      << refused.err;
}

// A zip made on Chinese Windows, unpacked by unzip: the GBK bytes of each
// name read as IBM437 and written in UTF-8. Repaired in place, folders too,
// as the dry run foresaw, and undone to the names unzip left.
TEST_F(CliFormatsTest, NamesUnzipMisreadAreRepairedAndUndone) {
  test::WriteFile(src + "/╫╩┴╧/╒╒╞¼/║╧╙░.JPG", "jpg");  // 资料/照片/合影.JPG
  test::WriteFile(src + "/╦╡├≈.txt", "txt");            // 说明.txt
  test::WriteFile(src + "/readme.txt", "readme");
  const auto before = test::TreeContents(src);
  PlannedThenDone({"run", "--fix-encoding=GB18030:IBM437", src, src});
  EXPECT_EQ(test::TreeContents(src),
            (std::map<std::string, std::string>{{"readme.txt", "readme"},
                                                {"说明.txt", "txt"},
                                                {"资料/", "<folder>"},
                                                {"资料/照片/", "<folder>"},
                                                {"资料/照片/合影.JPG", "jpg"}}));
  const CliResult undone = Cli({"undo", "--yes"});
  EXPECT_EQ(undone.exitCode, 0) << undone.err;
  EXPECT_EQ(test::TreeContents(src), before);
}

// Two folders whose names repair to one, a GBK name and what unzip made of
// the same: a copy run would mix their files in one folder, so both keep
// their own names there, as the dry run foresees.
TEST_F(CliFormatsTest, FoldersRepairedToOneNameKeepTheirOwn) {
  const std::string gbk = "\xcb\xb5\xc3\xf7";  // 说明
  test::WriteFile(src + "/" + gbk + "/a", "gbk");
  test::WriteFile(src + "/╦╡├≈/a", "unzip");
  const CliResult planned = Cli({"run", "-n", "--fix-encoding=GB18030:IBM437", src, out});
  const CliResult done = Cli({"run", "--fix-encoding=GB18030:IBM437", src, out});
  EXPECT_EQ(planned.err, done.err);
  EXPECT_NE(done.err.find("cannot rename to \"说明\""), std::string::npos) << done.err;
  EXPECT_EQ(test::TreeContents(out), (std::map<std::string, std::string>{{gbk + "/", "<folder>"},
                                                                         {gbk + "/a", "gbk"},
                                                                         {"╦╡├≈/", "<folder>"},
                                                                         {"╦╡├≈/a", "unzip"}}));
}

// In place, a folder unzip misnamed beside the folder its name repairs to
// keeps its name and says which name it could not take; its files are
// repaired all the same.
TEST_F(CliFormatsTest, FolderBesideItsRepairedNameSaysWhichNameIsTaken) {
  test::WriteFile(src + "/╦╡├≈/╦╡├≈.txt", "unzip");
  test::WriteFile(src + "/说明/b", "mine");
  const CliResult done = Cli({"run", "--fix-encoding=GB18030:IBM437", src, src});
  EXPECT_EQ(done.exitCode, 1);
  EXPECT_NE(done.err.find("/╦╡├≈: cannot rename to \"说明\""), std::string::npos) << done.err;
  EXPECT_EQ(test::ReadFile(src + "/╦╡├≈/说明.txt"), "unzip");
  EXPECT_EQ(test::ReadFile(src + "/说明/b"), "mine");
}

}  // namespace
}  // namespace flarnom
