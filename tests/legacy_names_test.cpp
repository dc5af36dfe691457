// Names that are not UTF-8 (GBK from a zip made on Windows, Big5, Shift_JIS):
// how a listing reads them, and the pass, the dry run and undo on a tree of them.

#include "platform/legacy_names.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>

#include "core/pass.h"
#include "core/step_text.h"
#include "core/survey.h"
#include "history/journal_folder.h"
#include "history/run_journal.h"
#include "history/undo_run.h"
#include "platform/utf8_text.h"
#include "recording_sink.h"
#include "temp_tree.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;
using Tree = std::map<std::string, std::string>;

constexpr int kLowerWholeName = 0;  // format list index
constexpr int kRepair = static_cast<int>(FormatOperation::RepairNameEncoding);

// Names as systems of other code pages write them.
const std::string kBig5Name =
    "\xc1"
    "c\xc5\xe9\xa6r.txt";  // 繁體字.txt
const std::string kBig5Folder =
    "\xc1"
    "c\xc5\xe9";                                       // 繁體
const std::string kBig5File = "\xc0\xc9\xae\xd7.txt";  // 檔案.txt
const std::string kShiftJisName =
    "\xc3\xbd\xc4\x93\xfa\x96{\x8c\xea.txt";           // ﾃｽﾄ日本語.txt, valid GB18030 too
const std::string kKatakanaName = "\xc3\xbd\xc4.txt";  // ﾃｽﾄ.txt, no GB18030

std::string Gbk(const std::string& utf8) { return Gb(utf8); }

// One name per case, as the listing reads it, then as a walk that reads its
// legacy names in `charset` does ("" for none).
TEST(LegacyNames, ListingReadsNamesThatAreNotUtf8InTheirEncoding) {
  const struct {
    const char* what;
    std::string disk;
    std::string charset;
    bool convertible, legacy;
    std::string shown;          // UTF-8
    std::string repaired = {};  // UTF-8: a repair's text for a misread name, "" for none
  } cases[] = {
      {"a UTF-8 name", "中文.txt", "", true, false, "中文.txt"},
      {"a GBK name", Gbk("春节照片.JPG"), "", true, true, "春节照片.JPG"},
      {"a GB18030 name with a four-byte character", Gbk("表情😀.txt"), "", true, true, "表情😀.txt"},
      {"a name of mixed scripts", Gbk("Ärger 报告 ＡＢＣ.doc"), "", true, true,
       "Ärger 报告 ＡＢＣ.doc"},
      // C3 A9 is é in UTF-8 and 茅 in GBK: UTF-8 wins, also in a repair.
      {"a name valid in both", "caf\xc3\xa9.txt", "", true, false, "café.txt"},
      {"a name valid in both, Big5 read", "caf\xc3\xa9.txt", "Big5", true, false, "café.txt"},
      // Big5 bytes are mostly valid GBK: read as GB18030 unless Big5 is asked.
      {"a Big5 name", kBig5Name, "Big5", true, true, "繁體字.txt"},
      {"a Shift_JIS name", kShiftJisName, "Shift_JIS", true, true, "ﾃｽﾄ日本語.txt"},
      {"half-width katakana are no GB18030", kKatakanaName, "", false, false, ""},
      {"a GBK name not valid Big5", Gbk("照片"), "Big5", false, false, ""},
      {"bytes valid in no encoding", "bad\xff\xfe.txt", "", false, false, ""},
      {"a byte Big5 leaves unassigned", "bad\xff.txt", "Big5", false, false, ""},
      // What unzip makes of 说明.txt from a zip of Chinese Windows: its GBK
      // bytes read as IBM437 and written in UTF-8.
      {"a GBK name unzip read as IBM437", "╦╡├≈.txt", "GB18030:IBM437", true, false, "╦╡├≈.txt",
       "说明.txt"},
      {"a GBK name read as windows-1252", "ÕÕÆ¬.jpg", "GB18030:windows-1252", true, false,
       "ÕÕÆ¬.jpg", "照片.jpg"},
      {"raw GBK beside misread names", Gbk("照片.jpg"), "GB18030:IBM437", true, true, "照片.jpg"},
      {"an ASCII name was misread as nothing", "readme.txt", "GB18030:IBM437", true, false,
       "readme.txt"},
      {"a character IBM437 has not", "中文.txt", "GB18030:IBM437", true, false, "中文.txt"},
      {"IBM437 bytes that are no GBK", "é.txt", "GB18030:IBM437", true, false, "é.txt"},
      // ü is 0x81 in IBM437, and "\x81l" valid GBK: a Western name is no misread GBK one.
      {"a Western name's accents", "Müller naïve façade Ångström.txt", "GB18030:IBM437", true,
       false, "Müller naïve façade Ångström.txt"},
      {"a pair read without it", "╦╡├≈.txt", "", true, false, "╦╡├≈.txt"},
  };
  FileSystem fs;
  for (const auto& c : cases) {
    test::TempTree tmp;
    test::WriteFile(tmp / c.disk, "x");
    OpenFolder folder;
    ASSERT_EQ(fs.OpenFolderPath(Gb(tmp.path()), folder), 0);
    std::vector<FolderEntry> entries;
    ASSERT_EQ(fs.List(folder, entries), 0);
    if (!c.charset.empty()) RereadLegacyNames(entries, c.charset);
    ASSERT_EQ(entries.size(), 1u) << c.what;
    EXPECT_EQ(entries[0].diskName, c.disk) << c.what;
    EXPECT_EQ(entries[0].convertible, c.convertible) << c.what;
    EXPECT_EQ(entries[0].legacy, c.legacy) << c.what;
    EXPECT_EQ(test::Utf8(entries[0].name), c.shown) << c.what;
    EXPECT_EQ(test::Utf8(entries[0].repairedName), c.repaired) << c.what;
  }
}

TEST(LegacyNames, KnowsTheEncodingsIcuKnows) {
  for (const char* known : {"GB18030", "Big5", "Shift_JIS", "EUC-KR", "windows-1252"}) {
    EXPECT_TRUE(IsKnownEncoding(known)) << known;
  }
  EXPECT_TRUE(IsKnownEncoding("GB18030:IBM437"));
  EXPECT_FALSE(IsKnownEncoding("GB18030:no-such-code"));
  EXPECT_FALSE(IsKnownEncoding("GB18030:"));
  EXPECT_FALSE(IsKnownEncoding(":IBM437"));
  EXPECT_FALSE(IsKnownEncoding("no-such-code"));
  EXPECT_FALSE(IsKnownEncoding(""));
}

// A tree as `unzip -O` of a zip made on Windows leaves it: GBK bytes for every
// Chinese name, a UTF-8 name beside them, and one valid in no encoding.
class LegacyTreeTest : public ::testing::Test {
 protected:
  LegacyTreeTest() {
    test::WriteFile(src + "/" + Gbk("文档.TXT"), "doc");
    test::WriteFile(src + "/" + Gbk("照片") + "/" + Gbk("春节.JPG"), "jpg");
    test::WriteFile(src + "/" + Gbk("照片") + "/" + Gbk("旅行") + "/" + Gbk("长城 1.png"), "png");
    test::MakeFolders(src + "/" + Gbk("空文件夹"));
    test::WriteFile(src + "/utf8名.txt", "utf8");
    test::WriteFile(src + "/bad\xff.txt", "bad");
  }

  // As the start buttons do: a survey first when the list is empty.
  void Survey() {
    if (!NeedsSurvey(Gb(src), list)) return;
    RunObserver quiet;
    RunSurvey(Gb(src), list, quiet);
  }
  RunResult Pass(const std::string& target, test::RecordingSink* sink = nullptr) {
    Survey();
    RunObserver quiet;
    RunRequest request = test::Request(Gb(src), Gb(target), options, list);
    request.steps = steps;
    const RunResult result = RunJournaledPass({Gb(runs), "flarnom-test"}, request, state,
                                              sink ? static_cast<RunObserver&>(*sink) : quiet);
    journalPath = runs + "/" + ListJournalFiles(Gb(runs)).back();
    return result;
  }
  RunResult Plan(const std::string& target, test::RecordingSink& sink) {
    Survey();
    OperationState planState;
    return PlanPass(test::Request(Gb(src), Gb(target), options, list), planState, sink);
  }
  UndoReport Undo() { return UndoRun({Gb(journalPath), Gb(runs), "flarnom-test"}); }
  void Format(int index, const std::string& encoding = "GB18030") {
    options.CheckBox3 = true;
    options.cb1 = index;
    options.sourceEncoding = encoding;
  }
  static Tree WithoutJournals(Tree tree) {
    std::erase_if(tree, [](const auto& entry) { return entry.first.starts_with("state"); });
    return tree;
  }
  // The tree below `root` with every name turned by `name` (the contents kept).
  static Tree Expected(const std::string& root,
                       const std::function<std::string(const std::string&)>& name) {
    Tree out;
    for (const auto& [path, contents] : test::TreeContents(root)) {
      const bool folder = path.ends_with('/');
      std::string_view rest(path.data(), path.size() - (folder ? 1 : 0));
      std::string renamed;
      for (;;) {
        const std::size_t slash = rest.find('/');
        renamed += name(std::string(rest.substr(0, slash)));
        if (slash == std::string_view::npos) break;
        renamed += '/';
        rest.remove_prefix(slash + 1);
      }
      out[renamed + (folder ? "/" : "")] = contents;
    }
    return out;
  }

  test::TempTree tmp;
  std::string src = tmp / "src", out = tmp / "out", runs = tmp / "state/runs";
  std::string journalPath;
  std::shared_ptr<const StepProgram> steps;  // the run's rename steps, when it has any
  RenameOptions options;
  OperationState state;
  ExtensionList list;
};

// The survey counts the GBK names with the rest; only the name valid in no encoding is reported.
TEST_F(LegacyTreeTest, SurveyCountsTheLegacyNames) {
  RunObserver quiet;
  const RunResult result = RunSurvey(Gb(src), list, quiet);
  EXPECT_EQ(result.filesHandled, 4);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].operation, FileOperation::Unconvertible);
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < list.size(); ++i) keys.push_back(list.at(i).text);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{".jpg", ".png", ".txt"}));
}

// Every GBK name turns into its UTF-8 form; the rest stays byte for byte.
std::string Repaired(const std::string& part) {
  if (IsValidUtf8(part)) return part;
  const auto utf8 = test::HelperCodec().InternalToUtf8(part);
  return utf8 ? *utf8 : part;
}

TEST_F(LegacyTreeTest, RepairInPlaceAndInACopyRunThenUndoGiveEveryNameBack) {
  for (const bool inPlace : {true, false}) {
    const std::string target = inPlace ? src : out;
    const Tree before = WithoutJournals(test::TreeContents(tmp.path()));
    const Tree sourceBefore = test::TreeContents(src);
    Tree expected = Expected(src, Repaired);
    // The name valid in no encoding is left alone: in place it stays, a copy run leaves it out.
    if (!inPlace) expected.erase("bad\xff.txt");
    Format(kRepair);
    const RunResult result = Pass(target);
    ASSERT_EQ(result.failures.size(), 1u) << inPlace;
    EXPECT_EQ(result.failures[0].operation, FileOperation::Unconvertible);
    EXPECT_EQ(result.failures[0].reason, (Reason{ReasonKind::NameNotInEncoding, 0, "GB18030"}));
    EXPECT_EQ(test::TreeContents(target), expected) << inPlace;
    if (!inPlace) {
      EXPECT_EQ(test::TreeContents(src), sourceBefore);  // a copy run only reads its source
    }

    const UndoReport report = Undo();
    ASSERT_FALSE(report.refused) << *report.refused;
    EXPECT_EQ(report.Failures(), 0) << inPlace;
    EXPECT_EQ(WithoutJournals(test::TreeContents(tmp.path())), before) << inPlace;
  }
}

// A repair from Big5: the folder and file of Big5 bytes get their UTF-8
// names; a GBK name that is not valid Big5 is left alone, with the reason.
TEST_F(LegacyTreeTest, RepairReadsTheEncodingAskedFor) {
  src = tmp / "big5";
  test::WriteFile(src + "/" + kBig5Folder + "/" + kBig5File, "big5");
  // Its extension is valid GB18030 too: the survey lists it so, and the pass takes it.
  test::WriteFile(src + "/" + kBig5Folder + "/a." + kBig5Folder, "ext");
  test::WriteFile(src + "/" + Gbk("照片") + "/" + Gbk("春节.JPG"), "jpg");
  Format(kRepair, "Big5");
  const RunResult result = Pass(src);
  EXPECT_EQ(test::TreeContents(src), (Tree{{"繁體/", "<folder>"},
                                           {"繁體/a.繁體", "ext"},
                                           {"繁體/檔案.txt", "big5"},
                                           {Gbk("照片") + "/", "<folder>"},
                                           {Gbk("照片") + "/" + Gbk("春节.JPG"), "jpg"}}));
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].path, Gb(src) + "/\\xD5\\xD5\\xC6\\xAC");
  EXPECT_EQ(result.failures[0].reason, (Reason{ReasonKind::NameNotInEncoding, 0, "Big5"}));
}

// The other operations keep a legacy name in its encoding: what they do not
// change stays byte for byte, and undo gives back every name.
TEST_F(LegacyTreeTest, OtherOperationsKeepTheNamesEncoding) {
  const struct {
    const char* what;
    std::function<void(RenameOptions&)> choose;
    std::function<std::string(std::string)> name;  // of a file; folders keep theirs
  } cases[] = {
      {"a lower-case format",
       [](RenameOptions& o) {
         o.CheckBox3 = true;
         o.cb1 = kLowerWholeName;
       },
       [](std::string n) {
         for (char& c : n) {
           // GBK trail bytes are never upper-case ASCII in these names.
           if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
         }
         return n;
       }},
      // With the counter each file takes in the listing's order.
      {"text after the name",
       [](RenameOptions& o) {
         o.CheckBox1 = true;
         o.RadioButton1 = false;
         o.RadioButton2 = true;
         o.Edit4 = Gb("_备份");
       },
       [](std::string n) {
         const std::map<std::string, std::string> counters = {{"utf8名.txt", "1"},
                                                              {Gbk("文档.TXT"), "2"},
                                                              {Gbk("春节.JPG"), "3"},
                                                              {Gbk("长城 1.png"), "4"}};
         const std::size_t dot = n.rfind('.');
         const std::string added = IsValidUtf8(n) ? "_备份" : Gbk("_备份");
         return n.insert(dot, added + counters.at(n));
       }},
  };
  for (const auto& c : cases) {
    for (const bool inPlace : {true, false}) {
      options = RenameOptions();
      c.choose(options);
      const std::string target = inPlace ? src : out;
      const Tree before = WithoutJournals(test::TreeContents(tmp.path()));
      Tree expected;
      for (const auto& [path, contents] : test::TreeContents(src)) {
        if (path == "bad\xff.txt" && !inPlace) continue;
        if (contents == "<folder>" || path == "bad\xff.txt") {
          expected[path] = contents;
          continue;
        }
        const std::size_t slash = path.rfind('/');
        const std::size_t at = slash == std::string::npos ? 0 : slash + 1;
        expected[path.substr(0, at) + c.name(path.substr(at))] = contents;
      }
      Pass(target);
      EXPECT_EQ(test::TreeContents(target), expected) << c.what << " " << inPlace;
      const UndoReport report = Undo();
      ASSERT_FALSE(report.refused) << *report.refused;
      EXPECT_EQ(report.Failures(), 0) << c.what;
      EXPECT_EQ(WithoutJournals(test::TreeContents(tmp.path())), before) << c.what << inPlace;
    }
  }
}

// The dry run is the run's own plan: the same records, folders renamed in place included.
TEST_F(LegacyTreeTest, DryRunForeseesExactlyWhatTheRunDoes) {
  for (const bool inPlace : {true, false}) {
    const std::string target = inPlace ? src : out;
    Format(kRepair);
    test::RecordingSink planned, done;
    Plan(target, planned);
    Pass(target, &done);
    ASSERT_EQ(planned.records.size(), done.records.size()) << inPlace;
    for (std::size_t i = 0; i < planned.records.size(); ++i) {
      EXPECT_EQ(planned.records[i].sourcePath, done.records[i].sourcePath) << i;
      EXPECT_EQ(planned.records[i].targetPath, done.records[i].targetPath) << i;
      EXPECT_EQ(planned.records[i].outcome, done.records[i].outcome) << i;
      EXPECT_EQ(planned.records[i].reason, done.records[i].reason) << i;
    }
    // Shown as their characters: the folder 照片 and its file.
    const std::string shown = Gb(tmp / (inPlace ? "src" : "out") + "/照片/春节.JPG");
    EXPECT_TRUE(std::any_of(done.records.begin(), done.records.end(), [&](const auto& r) {
      return r.targetPath == shown;
    })) << inPlace;
    ASSERT_EQ(Undo().Failures(), 0);
  }
}

// In place a repaired folder whose UTF-8 name is taken keeps its name, and says why.
TEST_F(LegacyTreeTest, AFolderWhoseRepairedNameIsTakenKeepsItsName) {
  test::MakeFolders(src + "/照片");
  Format(kRepair);
  test::RecordingSink planned;
  Plan(src, planned);
  const RunResult result = Pass(src);
  EXPECT_TRUE(test::Exists(src + "/" + Gbk("照片") + "/春节.JPG"));
  const auto taken =
      std::find_if(result.failures.begin(), result.failures.end(),
                   [](const Failure& f) { return f.operation == FileOperation::Rename; });
  ASSERT_NE(taken, result.failures.end());
  EXPECT_EQ(taken->reason.kind, ReasonKind::RenameFailedKeepsName);
  EXPECT_EQ(taken->reason.error, EEXIST);
  EXPECT_EQ(std::count_if(planned.records.begin(), planned.records.end(),
                          [](const auto& r) { return r.outcome == FileOutcome::Failed; }),
            2);  // the folder and the name valid in no encoding
}

// A copy run mirrors a repaired folder under its own name where the repaired
// one cannot be had: the contents of two source folders never mix, and a
// folder's files are copied all the same. The dry run foresees it.
TEST_F(LegacyTreeTest, ACopyRunKeepsAFolderNameItCannotRepair) {
  std::string tooLong;  // 200 bytes in GBK, 300 in UTF-8
  for (int i = 0; i < 100; ++i) tooLong += "资";
  const struct {
    const char* what;
    std::string folder;    // GBK, holding a.txt
    std::string inTheWay;  // below the source, UTF-8: what has its repaired name
    int error;
  } cases[] = {
      {"a folder of the repaired name", Gbk("资料"), "资料/a.txt", EEXIST},
      {"a file of the repaired name", Gbk("备份"), "备份", EEXIST},
      {"a repaired name too long", Gbk(tooLong), "", ENAMETOOLONG},
  };
  int n = 0;
  for (const auto& c : cases) {
    src = tmp / ("mixed" + std::to_string(n));
    out = tmp / ("out" + std::to_string(n++));
    test::WriteFile(src + "/" + c.folder + "/a.txt", "gbk");
    if (!c.inTheWay.empty()) test::WriteFile(src + "/" + c.inTheWay, "utf8");
    Format(kRepair);
    list = ExtensionList();
    test::RecordingSink planned, done;
    Plan(out, planned);
    const RunResult result = Pass(out, &done);
    EXPECT_EQ(test::TreeContents(out), test::TreeContents(src)) << c.what;
    ASSERT_EQ(result.failures.size(), 1u) << c.what;
    EXPECT_EQ(result.failures[0].operation, FileOperation::Rename) << c.what;
    EXPECT_EQ(result.failures[0].reason,
              (Reason{ReasonKind::RenameFailedKeepsName, c.error, c.folder}))
        << c.what;
    // The previews list the source folder as failed.
    EXPECT_TRUE(std::any_of(done.records.begin(), done.records.end(), [&](const auto& r) {
      return r.sourcePath == Gb(src) + "/" + c.folder && r.outcome == FileOutcome::Failed;
    })) << c.what;
    ASSERT_EQ(planned.records.size(), done.records.size()) << c.what;
    for (std::size_t i = 0; i < planned.records.size(); ++i) {
      EXPECT_EQ(planned.records[i].targetPath, done.records[i].targetPath) << c.what << i;
      EXPECT_EQ(planned.records[i].outcome, done.records[i].outcome) << c.what << i;
    }
    ASSERT_EQ(Undo().Failures(), 0) << c.what;
    EXPECT_FALSE(test::Exists(out)) << c.what;
  }
}

// A name kept in GBK whose new bytes are valid UTF-8 would read as other
// characters (图片 in GBK reads "ͼƬ"): it goes to the disk in UTF-8.
TEST_F(LegacyTreeTest, AKeptEncodingThatWouldReadAsOtherCharactersGivesWayToUtf8) {
  const struct {
    const char* find;
    std::string name;  // on disk after the run
  } cases[] = {
      {"我的", "图片.jpg"}, {"图片", Gbk("我的.jpg")},  // GBK bytes that are no UTF-8
  };
  int n = 0;
  for (const auto& c : cases) {
    src = tmp / ("pictures" + std::to_string(n++));
    test::WriteFile(src + "/" + Gbk("我的图片.jpg"), "jpg");
    options.CheckBox1 = true;
    options.RadioButton1 = false;
    options.RadioButton7 = true;  // a find-and-replace inside the name
    options.Edit7 = Gb(c.find);
    options.Edit8 = "";
    list = ExtensionList();
    Pass(src);
    EXPECT_EQ(test::TreeContents(src), (Tree{{c.name, "jpg"}})) << c.find;
    ASSERT_EQ(Undo().Failures(), 0);
    EXPECT_EQ(test::TreeContents(src), (Tree{{Gbk("我的图片.jpg"), "jpg"}}));
  }
}

// Undo that cannot give a folder its old name (a new folder has it) says so
// of everything the run renamed in it, rather than take it for done; once
// the name is free, undo again gives every name back.
TEST_F(LegacyTreeTest, UndoBelowAFolderThatKeepsItsNewNameSaysSo) {
  const Tree before = WithoutJournals(test::TreeContents(tmp.path()));
  Format(kRepair);
  Pass(src);
  test::MakeFolders(src + "/" + Gbk("照片"));
  const UndoReport report = Undo();
  ASSERT_FALSE(report.refused) << *report.refused;
  std::vector<std::string> keptBelow;
  for (const UndoStep& step : report.steps) {
    EXPECT_NE(step.outcome, UndoOutcome::NotThere) << step.path;
    if (step.reason && step.reason->kind == ReasonKind::UndoFolderKeptName) {
      EXPECT_EQ(step.outcome, UndoOutcome::Failed);
      EXPECT_EQ(step.reason->path, Gb("照片"));
      keptBelow.push_back(step.path);
    }
  }
  // 旅行, 春节.JPG and 长城 1.png
  EXPECT_EQ(keptBelow.size(), 3u);
  ASSERT_EQ(::rmdir((src + "/" + Gbk("照片")).c_str()), 0);
  EXPECT_EQ(Undo().Failures(), 0);
  EXPECT_EQ(WithoutJournals(test::TreeContents(tmp.path())), before);
}

// 修复乱码文件名 as a step: the steps after it work on the repaired name, which
// goes to the disk in UTF-8, folders too; undo gives every name back.
TEST_F(LegacyTreeTest, RepairAsAStepWritesUtf8) {
  StepList stepList;
  std::string error;
  for (const char* text : {"format/27", "insert/-0/_x"}) {
    const auto step = ParseStepText(text, error);
    ASSERT_TRUE(step) << error;
    stepList.steps.push_back(*step);
  }
  steps = StepProgram::Compile(stepList, options, error);
  ASSERT_TRUE(steps) << error;
  const Tree before = WithoutJournals(test::TreeContents(tmp.path()));
  Pass(src);
  EXPECT_TRUE(test::Exists(src + "/照片/春节_x.JPG"));
  EXPECT_TRUE(test::Exists(src + "/文档_x.TXT"));
  EXPECT_TRUE(test::Exists(src + "/utf8名_x.txt"));
  EXPECT_FALSE(test::Exists(src + "/" + Gbk("照片")));
  ASSERT_EQ(Undo().Failures(), 0);
  EXPECT_EQ(WithoutJournals(test::TreeContents(tmp.path())), before);
}

// The page title is read from the file itself, not from the file its name's
// UTF-8 form would name, and the new name stays in the old one's encoding.
TEST_F(LegacyTreeTest, PageTitleReadsTheFileOfTheLegacyName) {
  src = tmp / "pages";
  test::WriteFile(src + "/" + Gbk("网页.html"), "<title>甲</title>");
  test::WriteFile(src + "/网页.html", "<title>乙</title>");
  Format(static_cast<int>(FormatOperation::NameFromPageTitle));
  Pass(out);
  const Tree copies = test::TreeContents(out);
  EXPECT_EQ(copies.size(), 2u);
  for (const auto& [name, contents] : copies) {
    const bool legacy = contents.find("甲") != std::string::npos;
    EXPECT_EQ(name.substr(0, legacy ? 2 : 3), legacy ? Gbk("甲") : std::string("乙")) << name;
  }
}

}  // namespace
}  // namespace flarnom
