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

}  // namespace
}  // namespace flarnom
