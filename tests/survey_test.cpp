/*
 * Runs surveys over real temporary folders and checks the extension list, the run result and the
 * calls made to the observer. The walk fills the list while the sink records labels, steps and
 * counts, so the tests can compare what was listed with what was met. Directory order is not
 * fixed, so expected values are either sorted or derived from the recorded calls. Cases about
 * closed folders run as an unprivileged user, because root would be let in regardless of the mode.
 */
#include "core/survey.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/texts.h"
#include "platform/file_name_parts.h"
#include "recording_sink.h"
#include "temp_tree.h"
#include "test_support.h"
#include "unprivileged.h"

namespace flarnom {
namespace {

using test::Gb;

// Converts back to UTF-8 so that entries can be compared with the literals in this source.
std::vector<std::string> Texts(const ExtensionList& list) {
  std::vector<std::string> texts;
  for (const auto& e : list.entries()) texts.push_back(test::Utf8(e.text));
  return texts;
}

// "README" and "x." must stay apart: no dot gives an empty key, a final dot gives ".". A leading
// dot counts like any other, so ".profile" is all key.
TEST(ExtensionKey, FromTheLastDotLowerCased) {
  const struct {
    const char* name;
    const char* key;
  } cases[] =
      {
          {"Photo.JPG", ".jpg"},      {"a.b.TXT", ".txt"},      {"README", ""},
          {"archive.tar.gz", ".gz"},  {".profile", ".profile"}, {"x.", "."},
          {"學.學", ".學"},            // 學 is 8C 57: its trail byte "W" must stay
          {"名字.ＴＸＴ", ".ＴＸＴ"},  // full-width letters are not ASCII
      };
  for (const auto& c : cases) {
    EXPECT_EQ(test::Utf8(ExtensionKey(Gb(c.name))), c.key) << c.name;
  }
}

// Both conditions are needed: an empty source rules a survey out even while the list is empty, and
// one entry is enough to rule it out for a valid source.
TEST(NeedsSurvey, OnlyWithASourceAndAnEmptyList) {
  ExtensionList list;
  EXPECT_TRUE(NeedsSurvey("/src", list));
  EXPECT_FALSE(NeedsSurvey("", list));
  list.Add(".txt");
  EXPECT_FALSE(NeedsSurvey("/src", list));
}

// Each test gets a new tree, list and sink, but within a test they carry over from one Survey call
// to the next.
class SurveyTest : public ::testing::Test {
 protected:
  RunResult Survey(const std::string& folder) { return RunSurvey(Gb(folder), list, sink); }

  test::TempTree tmp;
  ExtensionList list;
  test::RecordingSink sink;
};

TEST_F(SurveyTest, ListsEachKeyOnceAndCountsEveryFile) {
  test::WriteFile(tmp / "A.TXT");
  test::WriteFile(tmp / "b.txt");
  test::WriteFile(tmp / "c.Txt");
  test::WriteFile(tmp / "README");
  test::WriteFile(tmp / "Makefile");
  test::WriteFile(tmp / ".hidden.cfg");
  test::WriteFile(tmp / "sub/deeper/archive.tar.gz");
  test::WriteFile(tmp / "sub/學.學");
  RunResult result = Survey(tmp.path());

  std::vector<std::string> texts = Texts(list);
  std::sort(texts.begin(), texts.end());
  // README and Makefile share the one entry for files without an extension, and the three
  // spellings of ".txt" share another. That makes five entries for eight files.
  EXPECT_EQ(texts, (std::vector<std::string>{".cfg", ".gz", ".txt", ".學", "无扩展名"}));
  for (const auto& e : list.entries()) EXPECT_TRUE(e.ticked);
  EXPECT_EQ(result.filesHandled, 8);
  EXPECT_EQ(sink.Calls("count").back(), "8");
  EXPECT_EQ(sink.steps, 3 + 8);  // three folders listed, eight files
  EXPECT_EQ(sink.calls.front(), "begin 20000");
  EXPECT_EQ(sink.calls.back(), "end");
  EXPECT_TRUE(result.failures.empty());
  EXPECT_FALSE(result.error);
}

TEST_F(SurveyTest, EntriesKeepTheOrderTheirFirstFileWasMet) {
  test::WriteFile(tmp / "x.doc");
  test::WriteFile(tmp / "later/y.jpg");
  Survey(tmp.path());
  // A folder's files before its sub-folders is not promised; what is: the
  // list follows the order the walk met the files in.
  std::vector<std::string> metOrder;
  // An empty label stands for a folder that has met no file yet, so it has no extension to
  // contribute.
  for (const auto& path : sink.Calls("source")) {
    if (path.empty()) continue;
    const std::string key = ExtensionKey(path.substr(path.rfind('/') + 1));
    if (std::find(metOrder.begin(), metOrder.end(), key) == metOrder.end()) metOrder.push_back(key);
  }
  // Comparing with the recorded walk keeps the test independent of the order in which the file
  // system returns names.
  EXPECT_EQ(Texts(list), metOrder);
}

TEST_F(SurveyTest, Label7FollowsTheFilesOfEachFolder) {
  test::WriteFile(tmp / "only/f.txt");
  Survey(tmp.path());
  // The sub-folder's file, then back in the top folder, which has met no file yet.
  EXPECT_EQ(sink.Calls("source"), (std::vector<std::string>{tmp / "only/f.txt", ""}));
  EXPECT_TRUE(sink.Calls("target").empty());
}

TEST_F(SurveyTest, EmptyFolderListsNothingAndStepsOnce) {
  sink.calls.clear();
  Survey(tmp.path());
  EXPECT_TRUE(list.empty());
  // The one step is for listing the folder itself. With no files there is neither a count nor a
  // label.
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 20000", "step", "end"}));
}

TEST_F(SurveyTest, MissingFolderIsReportedAndLeavesTheListEmpty) {
  // An old entry shows that the list is emptied even when the folder cannot be entered.
  list.Add(".old");
  RunResult result = Survey(tmp / "missing");
  EXPECT_TRUE(list.empty());
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].operation, FileOperation::EnterFolder);
  EXPECT_EQ(result.failures[0].path, tmp / "missing");
  // No step is made, since no folder was listed.
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 20000", "end"}));
}

TEST_F(SurveyTest, EveryEntryIsTickedAgainAfterASurvey) {
  test::WriteFile(tmp / "a.txt");
  Survey(tmp.path());
  // The second survey builds the list anew, so an unticked entry does not stay unticked, and the
  // same extension is not added twice.
  list.SetTicked(0, false);
  Survey(tmp.path());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list.at(0).ticked);
}

TEST_F(SurveyTest, FolderThatCannotBeEnteredAddsNothing) {
  test::WriteFile(tmp / "open/a.txt");
  test::WriteFile(tmp / "closed/b.doc");
  // Mode 0700 leaves the folder to its owner alone, so the walk below, run as another user, cannot
  // enter it.
  ASSERT_EQ(::chmod((tmp / "closed").c_str(), 0700), 0);
  const std::string seen = test::RunAsNobody([&] {
    ExtensionList childList;
    // The plain base class serves as an observer that records nothing.
    RunObserver quiet;
    RunResult result = RunSurvey(Gb(tmp.path()), childList, quiet);
    std::string out;
    for (const auto& e : childList.entries()) out += e.text + " ";
    for (const auto& f : result.failures) out += "failed:" + f.path;
    return out + " files:" + std::to_string(result.filesHandled);
  });
  // "/" binds tighter than "+", so the path is joined first and the texts are then added around
  // it.
  EXPECT_EQ(seen, ".txt failed:" + tmp / "closed" + " files:1");
}

TEST_F(SurveyTest, FolderLinksAreReportedNotEntered) {
  test::WriteFile(tmp / "a/f.txt");
  test::WriteFile(tmp / "b/g.jpg");
  // Link targets are relative to the folder holding the link. "up" leads to the parent of "a" and
  // "self" back to "a", so following either would walk in circles; "other" would bring in g.jpg
  // from outside the surveyed folder.
  ASSERT_EQ(::symlink("..", (tmp / "a/up").c_str()), 0);
  ASSERT_EQ(::symlink("../a", (tmp / "a/self").c_str()), 0);
  ASSERT_EQ(::symlink("../b", (tmp / "a/other").c_str()), 0);
  RunResult result = Survey(tmp / "a");
  EXPECT_EQ(result.filesHandled, 1);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{".txt"}));
  std::vector<std::string> skipped;
  for (const auto& f : result.failures) {
    EXPECT_EQ(f.operation, FileOperation::SkippedLink);
    skipped.push_back(f.path);
  }
  std::sort(skipped.begin(), skipped.end());
  EXPECT_EQ(skipped, (std::vector<std::string>{tmp / "a/other", tmp / "a/self", tmp / "a/up"}));
}

TEST_F(SurveyTest, NameThatIsNotUtf8IsReportedEscaped) {
  test::WriteFile(tmp / "ok.txt");
  // The byte 0xFF never occurs in valid UTF-8, so this name cannot be converted. Its extension
  // must not reach the list, and the report shows the byte as the four characters \xFF.
  test::WriteFile(tmp / "bad\xff.bin");
  RunResult result = Survey(tmp.path());
  EXPECT_EQ(Texts(list), (std::vector<std::string>{".txt"}));
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].operation, FileOperation::Unconvertible);
  EXPECT_EQ(result.failures[0].path, tmp / "bad\\xFF.bin");
}

TEST_F(SurveyTest, StopEndsTheSurveyAfterTheCurrentFile) {
  for (int i = 0; i < 5; ++i) test::WriteFile(tmp / ("f" + std::to_string(i)));
  // Five files exist, so stopping after two leaves work undone; "end" must still be the last call.
  sink.stopAfterFiles = 2;
  RunResult result = Survey(tmp.path());
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.filesHandled, 2);
  EXPECT_EQ(sink.calls.back(), "end");
}

// Folders read on several workers give the list, the reports and the labels
// that one gives: each extension where its first file is met in the walk,
// however far ahead the workers have read.
TEST_F(SurveyTest, SeveralWorkersSurveyAsOneDoes) {
  const char* extensions[] = {"txt", "JPG", "md", "tar.gz", "c", "页", "htm", "pdf"};
  for (int top = 0; top < 6; ++top) {
    for (int sub = 0; sub < 5; ++sub) {
      // Deeper folders meet new extensions before later top folders do.
      const std::string folder = tmp / ("d" + std::to_string(top) + "/s" + std::to_string(sub));
      for (int f = 0; f < 4; ++f) {
        // The shifting index makes each folder start elsewhere in the table: top 1, sub 2, file 3
        // gives 10 % 8 = 2, which is "md".
        const char* ext = extensions[(top * 3 + sub * 2 + f) % 8];
        test::WriteFile(folder + "/f" + std::to_string(f) + "." + ext);
      }
    }
    // Each of these files has an extension of its own, so a wrongly merged order shows up in the
    // list.
    test::WriteFile(tmp / ("t" + std::to_string(top) + ".x" + std::to_string(top)));
  }
  test::WriteFile(tmp / "d2/closed/hidden.secret");
  ASSERT_EQ(::chmod((tmp / "d2/closed").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("..", (tmp / "d3/s1/up").c_str()), 0);
  test::WriteFile(tmp / "d4/bad\xff.bin");
  // -1 lets the survey run to its end. 37 stops it midway, when several workers may already have
  // read folders that must not show in the result.
  for (int stopAfter : {-1, 37}) {
    std::string alone;
    // One worker must come first, as its output is what the others are compared with. The tree
    // stays unchanged throughout.
    for (int workers : {1, 2, 4}) {
      const std::string seen = test::RunAsNobody([&] {
        ExtensionList childList;
        test::RecordingSink childSink;
        childSink.stopAfterFiles = stopAfter;
        RunResult result = RunSurvey(Gb(tmp.path()), childList, childSink, workers);
        // Count, list, failures and all observer calls go into one text in their order, so a
        // single comparison also catches a mere change of order.
        std::string out = "files " + std::to_string(result.filesHandled) + "\n";
        for (const auto& e : childList.entries()) out += e.text + " ";
        for (const auto& f : result.failures)
          out += "\nfailed " + f.path + ": " + EnglishReason(f.reason);
        for (const auto& call : childSink.calls) out += "\n" + call;
        return out;
      });
      if (workers == 1) {
        alone = seen;
        // A stopped run may end before it reaches the closed folder or the link, so only the full
        // run is checked for them.
        if (stopAfter >= 0) continue;
        EXPECT_NE(seen.find("failed " + tmp / "d2/closed"), std::string::npos) << seen;
        EXPECT_NE(seen.find("failed " + tmp / "d3/s1/up"), std::string::npos) << seen;
      } else {
        EXPECT_EQ(seen, alone) << workers << " workers, stop after " << stopAfter;
      }
    }
  }
}

}  // namespace
}  // namespace flarnom
