// Presets: the text form both ways, damaged files refused with their line,
// and the presets folder's files written whole and never through a link.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/step_text.h"
#include "platform/codec.h"
#include "rules/preset_store.h"
#include "temp_tree.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;

// Builds a preset that is hard to write down and read back: blanks that belong to a rule, as at
// the start of " lead" and before the "$" of the expression, Chinese text, and a negative number
// in the numbering.
Preset Sample() {
  Preset preset;
  std::string error;
  for (const char* rule : {"format/11", "template/旅行_{n:03}", "regex/^(\\d+) $/$1/i",
                           "insert/0/ lead", "op/name-mode=after/name=x"}) {
    // The result is used without a check, so each rule listed here must be one that ParseStepText
    // accepts.
    preset.list.steps.push_back(*ParseStepText(Gb(rule), error));
  }
  preset.list.numbering = {OrderKey::Taken, true, -5, 3, true};
  preset.skipExtensions = {".txt", Gb("无扩展名")};
  return preset;
}

TEST(PresetFile, RoundTrips) {
  Codec codec;
  const Preset preset = Sample();
  const std::string text = PresetText(preset, codec);
  std::string error;
  const auto back = ParsePreset(text, codec, error);
  ASSERT_TRUE(back) << error;
  // Compares the presets as values, so anything the text form lost or altered on the way shows
  // here.
  EXPECT_TRUE(*back == preset);
  // Blank lines, comments, CR LF and blanks around keys are taken.
  const auto loose =
      ParsePreset("# mine\r\n\r\n  rule =format/1\r\n order = natural \r\n", codec, error);
  ASSERT_TRUE(loose) << error;
  // The one step also shows that the comment and the blank line added none.
  EXPECT_EQ(loose->list.steps.size(), 1u);
  EXPECT_EQ(loose->list.numbering.order, OrderKey::Natural);
}

TEST(PresetFile, DamagedFilesAreRefusedWithTheirLine) {
  struct Row {
    const char* text;
    const char* says;
  };
  const Row table[] = {
      {"rule = format/1\nrule = regex/(/x/q\n", "line 2: the flags are"},
      {"rule = format/1\nthis is no line\n", "line 2: not \"key = value\""},
      {"# c\n\nrules = format/1\n", "line 3: unknown key \"rules\""},
      {"order = sideways\n", "line 1: the order is"},
      {"descending = maybe\n", "line 1: the value is yes or no"},
      {"number-start = 1x\n", "line 1: the value is a whole number"},
      {"rule = template/{x}\n", ""},  // read here; its field is the compiler's to refuse
      {"skip-ext = \xff\n", "line 1: the text is not valid UTF-8"},
  };
  Codec codec;
  for (const Row& row : table) {
    SCOPED_TRACE(row.text);
    std::string error;
    const auto preset = ParsePreset(row.text, codec, error);
    if (!*row.says) {
      EXPECT_TRUE(preset) << error;
      continue;
    }
    EXPECT_FALSE(preset);
    // Only the start of the message is compared, which leaves its further wording free.
    EXPECT_EQ(error.substr(0, std::string(row.says).size()), row.says) << error;
  }
}

TEST(PresetStore, SavesListsAndLoads) {
  test::TempTree tmp;
  Codec codec;
  // None of these folders exists yet, so the first save has to create the whole path.
  const std::string folder = tmp / "config/flarnom/presets";
  std::vector<std::string> names;
  EXPECT_EQ(ListPresets(folder, names), 0);  // no folder yet: no presets
  EXPECT_TRUE(names.empty());
  // A save gives back something that tests as true only when it fails, so false here means the
  // file was written.
  ASSERT_FALSE(SavePreset(folder, "旅行", Sample(), codec));
  ASSERT_FALSE(SavePreset(folder, "b", Preset{}, codec));
  // Lacks the .preset ending and so must not turn up in the list below.
  test::WriteFile(folder + "/notes.txt", "x");
  EXPECT_EQ(ListPresets(folder, names), 0);
  // Names come back sorted and without the ending: b was saved second but stands first.
  EXPECT_EQ(names, (std::vector<std::string>{"b", "旅行"}));
  std::string error;
  const auto loaded = LoadPreset(folder, "旅行", codec, error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_TRUE(*loaded == Sample());
  EXPECT_FALSE(LoadPreset(folder, "none", codec, error));
  EXPECT_NE(error.find("none.preset: no such preset file"), std::string::npos) << error;
  // An empty name, one that climbs out of the folder, a hidden one and one with a slash are each
  // refused.
  for (const char* bad : {"", "../x", ".hidden", "a/b"}) {
    EXPECT_TRUE(SavePreset(folder, bad, Preset{}, codec)) << bad;
  }
  // A damaged file is refused whole, with its path and line.
  test::WriteFile(folder + "/bad.preset", "rule = format/1\nrule = bogus\n");
  EXPECT_FALSE(LoadPreset(folder, "bad", codec, error));
  EXPECT_NE(error.find("bad.preset: line 2: unknown step"), std::string::npos) << error;
}

TEST(PresetStore, NeverThroughALink) {
  test::TempTree tmp;
  Codec codec;
  const std::string folder = tmp / "presets";
  test::MakeFolders(folder);
  // The text is a valid preset, so the load below can fail only because of the link, not because
  // of what it holds.
  test::WriteFile(tmp / "elsewhere", "rule = format/1\n");
  ASSERT_EQ(::symlink((tmp / "elsewhere").c_str(), (folder + "/x.preset").c_str()), 0);
  std::string error;
  EXPECT_FALSE(LoadPreset(folder, "x", codec, error));
  EXPECT_TRUE(SavePreset(folder, "x", Sample(), codec));
  EXPECT_EQ(test::ReadFile(tmp / "elsewhere"), "rule = format/1\n");  // never written through
}

TEST(PresetStore, FolderFromTheConfigHome) {
  Codec codec;
  ProgramLocation where;
  where.homeFolder = "/home/u";
  // Without a config home the path goes through .config in the home folder. Once one is set it
  // wins, although the home folder is still there, and with neither the result is empty.
  EXPECT_EQ(PresetFolder(where, codec), "/home/u/.config/flarnom/presets");
  where.configHome = "/cfg";
  EXPECT_EQ(PresetFolder(where, codec), "/cfg/flarnom/presets");
  EXPECT_EQ(PresetFolder(ProgramLocation{}, codec), "");
}

}  // namespace
}  // namespace flarnom
