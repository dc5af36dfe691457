// Random, damaged and oversized settings files: the reader must hand over a
// value for every key, in order, whatever the bytes; and a save into any such
// file must read back as what was saved, keeping the lines it did not write.

#include <gtest/gtest.h>

#include <random>

#include "settings/load_settings.h"
#include "settings/save_settings.h"
#include "settings/settings_layout.h"
#include "settings_recorder.h"
#include "test_files.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;

// The same fallback folders go into each load here, so any difference between two recordings comes
// from the file's bytes.
const SettingsDefaults kDefaults = {"/p/", "/h"};

// CR LF counts as one line ending, while a lone CR or LF ends a line by itself. So "a\r\nb\n\rc"
// gives "a", "b", "" and "c". A line ending at the very end of the text adds no empty line after
// it.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(pos, end - pos));
    // When the last line has no ending, end equals text.size(). Comparing from there is allowed
    // and finds nothing, so pos moves one past the end and the loop stops.
    pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// The names of the calls, without their values: the same for every file but
// for the number of history entries.
std::vector<std::string> CallNames(const std::vector<std::string>& calls) {
  std::vector<std::string> names;
  for (const std::string& call : calls) {
    // History calls are left out because their number depends on the file. "clear source" and
    // "clear target" stay, both cut down to "clear".
    if (!call.starts_with("source+") && !call.starts_with("target+")) {
      // "radio3 1" becomes "radio3". "kept" has no blank, so find gives npos and the whole call is
      // taken.
      names.push_back(call.substr(0, call.find(' ')));
    }
  }
  return names;
}

// Draws both damaged files and settings to save from one generator. An added or removed draw in
// any method therefore shifts all that is drawn after it.
class RandomSettingsFiles {
 public:
  explicit RandomSettingsFiles(unsigned seed) : random_(seed) {}

  // Joins up to 79 pieces without separators, so names, "=" and line endings meet in whatever
  // order they are drawn. About one step in eight adds an arbitrary byte instead of a piece.
  std::string File() {
    // Repeated entries raise the odds of "=" and CR LF, so that more lines form real entries. The
    // NUL piece needs the counted constructor, since a "\0" literal would convert to an empty
    // string.
    static const std::vector<std::string> pieces = {"[lastpath]",
                                                    "[LastPath]",
                                                    "[xuanxiang]",
                                                    "[zifu]",
                                                    "[",
                                                    "]",
                                                    "yuan",
                                                    "SHROOT",
                                                    "mubiao",
                                                    "chkbox1",
                                                    "chkbox3",
                                                    "rdbtn2",
                                                    "rdbtn5",
                                                    "yulanshi",
                                                    "yuancount",
                                                    "mubiaocount",
                                                    "0.yuanpath",
                                                    "1.yuanpath",
                                                    "0.mubiaopath",
                                                    "[flarnom]",
                                                    "Edit4",
                                                    "se1",
                                                    "cb1",
                                                    "untickedCount",
                                                    "unticked0",
                                                    "left",
                                                    "top",
                                                    "=",
                                                    "=",
                                                    "=",
                                                    "\r",
                                                    "\n",
                                                    "\r\n",
                                                    "\r\n",
                                                    "\n\r",
                                                    "\"",
                                                    "'",
                                                    " ",
                                                    "\t",
                                                    ";",
                                                    "1",
                                                    "2",
                                                    "-1",
                                                    "0x2",
                                                    "$3",
                                                    "true",
                                                    Gb("您好"),
                                                    "\x81",
                                                    "\xB1]",
                                                    "\xFE\x30",
                                                    std::string(1, '\0'),
                                                    "\xFF"};
    std::string file;
    const int count = Below(80);
    for (int i = 0; i < count; ++i) {
      if (Below(8) == 0) {
        file += static_cast<char>(Below(256));
      } else {
        file += pieces[Below(static_cast<int>(pieces.size()))];
      }
    }
    return file;
  }

  // Texts that read back as written: no blanks at the ends, no enclosing quotes.
  std::string Text() {
    static const std::vector<std::string> pieces = {
        "/", "a", "Z", "0", ".", " ", "\"", "=", "[x]", Gb("照片"), Gb("學"), Gb("盷")};
    // Trimming byte by byte cannot split a character: blank and the double quote lie below 0x30,
    // the lowest byte a GB18030 character can continue with.
    std::string text;
    const int count = Below(12);
    for (int i = 0; i < count; ++i) text += pieces[Below(static_cast<int>(pieces.size()))];
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && (text.front() == ' ' || text.front() == '"')) text.erase(0, 1);
    // A quote may remain at the end, since only leading ones are removed: the text "a" inside
    // double quotes comes out as a followed by one quote. The result may also be empty.
    return text;
  }

  // Any text a box may hold: blanks and quotes at the ends too.
  std::string AnyText() {
    static const std::vector<std::string> pieces = {"/", "a", " ", "\t",       "\"",
                                                    "'", "=", ";", Gb("照片"), Gb("學")};
    std::string text;
    // The length is drawn once, before the loop, and lies between 0 and 9 pieces. Nothing is
    // trimmed afterwards.
    for (int i = Below(10); i > 0; --i) text += pieces[Below(static_cast<int>(pieces.size()))];
    return text;
  }

  // Builds the value that a save followed by a load must give back unchanged, so each field has to
  // stay within what the file format can carry.
  WindowSettings Settings() {
    WindowSettings settings;
    settings.sourceText = Text();
    settings.browseRoot = Text();
    settings.targetText = Text();
    for (bool& ticked : settings.checkBoxes) ticked = Below(2) == 1;
    for (bool& ticked : settings.radioButtons) ticked = Below(2) == 1;
    settings.sampleName = Text();
    // A history holds no empty entry: loading drops them.
    for (int i = Below(5); i > 0; --i) settings.sourceHistory.push_back(Text() + "h");
    // The final "h" also keeps the entry from ending in a blank. Equal entries can occur, and they
    // must come back as often and in the same order as saved.
    for (int i = Below(5); i > 0; --i) settings.targetHistory.push_back(Text() + "h");
    // These texts come from AnyText rather than Text, so the kept choices must survive blanks and
    // quotes at their ends, which the fields above are spared.
    KeptChoices& kept = settings.kept;
    for (std::string* text :
         {&kept.options.Edit4, &kept.options.Edit5, &kept.options.Edit7, &kept.options.Edit8,
          &kept.options.Edit9, &kept.options.Edit10, &kept.listSource}) {
      *text = AnyText();
    }
    // Ranges from 1 to 100, so zero is not drawn.
    kept.options.se1 = 1 + Below(100);
    // Ranges from -1 to 10, so a negative number must survive the file as well.
    kept.cb1 = Below(12) - 1;
    for (int i = Below(4); i > 0; --i) kept.untickedExtensions.push_back("." + Text() + "x");
    // In about half the rounds no position is set, and the reload must then show none either. The
    // first coordinate runs from -1000 to 1999, the second from 0 to 1999.
    if (Below(2)) kept.position = WindowPosition{Below(3000) - 1000, Below(2000)};
    return settings;
  }

 private:
  // Gives 0 to limit - 1, both included. The limit must be at least 1, because the distribution
  // requires its lower bound not to exceed its upper one.
  int Below(int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random_); }
  std::mt19937 random_;
};

// EXPECT rather than ASSERT lets one round report all fields that differ; the caller then checks
// HasFailure to stop.
void ExpectSameSettings(const WindowSettings& got, const WindowSettings& want) {
  EXPECT_EQ(got.sourceText, want.sourceText);
  EXPECT_EQ(got.browseRoot, want.browseRoot);
  EXPECT_EQ(got.targetText, want.targetText);
  // The three-iterator form of std::equal checks no lengths. It is enough here because both sides
  // are the same member of the same type.
  EXPECT_TRUE(std::equal(std::begin(got.checkBoxes), std::end(got.checkBoxes),
                         std::begin(want.checkBoxes)));
  EXPECT_TRUE(std::equal(std::begin(got.radioButtons), std::end(got.radioButtons),
                         std::begin(want.radioButtons)));
  EXPECT_EQ(got.sampleName, want.sampleName);
  EXPECT_EQ(got.sourceHistory, want.sourceHistory);
  EXPECT_EQ(got.targetHistory, want.targetHistory);
  EXPECT_EQ(got.kept, want.kept);
}

TEST(SettingsFuzz, RandomFilesLoadAndTakeASave) {
  test::SettingsRecorder clean;
  LoadSettingsFrom(ProfileFile(), kDefaults, clean);
  // An empty file sets the pattern: whatever a damaged file holds, the same calls must come in the
  // same order.
  const std::vector<std::string> names = CallNames(clean.calls);

  // The fixed seed makes a failing round come up again on the next run with the same standard
  // library.
  RandomSettingsFiles random(20261215);
  for (int round = 0; round < 3000; ++round) {
    const std::string content = random.File();
    // Adds the round's file, in escaped form, to any failure message below.
    SCOPED_TRACE(EscapeBytes(content));
    test::SettingsRecorder recorder;
    LoadSettingsFrom(ProfileFile(content), kDefaults, recorder);
    ASSERT_EQ(CallNames(recorder.calls), names);

    const WindowSettings saved = random.Settings();
    ProfileFile file(content);
    SaveSettingsInto(file, saved);
    // The reload parses the saved text afresh, so it tests the bytes that were written and not
    // what the file object still holds in memory.
    const std::string text = file.Text();
    test::SettingsSnapshot reloaded;
    LoadSettingsFrom(ProfileFile(text), kDefaults, reloaded);
    ExpectSameSettings(reloaded.settings, saved);

    // Lines without "=" are never entries the save writes: all stay, in order.
    const std::vector<std::string> after = SplitLines(text);
    // Moves only forward through the saved lines. Stepping past each match makes two equal lines
    // in the old file need two in the new one, while lines added in between are allowed.
    auto next = after.begin();
    for (const std::string& line : SplitLines(content)) {
      if (line.find('=') != std::string::npos) continue;
      next = std::find(next, after.end(), line);
      ASSERT_NE(next, after.end()) << EscapeBytes(line);
      ++next;
    }
    // Ends the test after the first bad round, since the EXPECT checks above would otherwise let
    // the remaining rounds run and report too.
    if (HasFailure()) return;
  }
}

TEST(SettingsFuzz, EveryTruncationOfAFileLoads) {
  // Joining both fixtures lets the cuts also fall in a second file's sections after a complete
  // first one.
  const std::string whole = test::Fixture("settings_written_from_nothing.ini") +
                            test::Fixture("settings_with_extras.ini");
  test::SettingsRecorder clean;
  LoadSettingsFrom(ProfileFile(), kDefaults, clean);
  // Both ends count: size 0 is the empty file and whole.size() the uncut one. Cuts in between can
  // fall inside a name, a value or a line ending.
  for (std::size_t size = 0; size <= whole.size(); ++size) {
    test::SettingsRecorder recorder;
    LoadSettingsFrom(ProfileFile(whole.substr(0, size)), kDefaults, recorder);
    ASSERT_EQ(CallNames(recorder.calls), CallNames(clean.calls)) << size;
  }
}

TEST(SettingsFuzz, TheLargestReadableFilesOfTinyLines) {
  // Entries and sections of two or three bytes a line cost the most per byte.
  const std::size_t size = settings_layout::kMaxFileBytes;
  std::string entries = "[lastpath]\n";
  while (entries.size() + 4 <= size) entries += "a=\n";
  std::string sections;
  while (sections.size() + 3 <= size) sections += "[]\n";
  for (const std::string& content : {entries, sections}) {
    test::SettingsRecorder recorder;
    ProfileFile file(content);
    LoadSettingsFrom(file, kDefaults, recorder);
    // Counts all calls, including the history ones that CallNames would drop, so none of the tiny
    // lines may turn into a history entry.
    EXPECT_EQ(recorder.calls.size(), 18u);
    SaveSettingsInto(file, WindowSettings{});
    // The text must have grown, which shows that a file already at the limit when loaded still
    // takes a save.
    EXPECT_GT(file.Text().size(), content.size());
  }
}

}  // namespace
}  // namespace flarnom
