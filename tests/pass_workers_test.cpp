// The pass on several workers against the pass on one: the same trees must
// come out with the same names, counters, reports, journals and results.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>

#include "core/pass.h"
#include "core/step_text.h"
#include "core/survey.h"
#include "history/run_journal.h"
#include "media_samples.h"
#include "recording_sink.h"
#include "rules/media_field_reader.h"
#include "temp_tree.h"
#include "test_support.h"
#include "unprivileged.h"

namespace flarnom {
namespace {

using test::Gb;

constexpr int kLowerWholeName = 0;  // format list index
constexpr int kUpperWholeName = 1;

// Every call, each finished file's record among them, in the order made.
class FileRecordingSink : public test::RecordingSink {
 public:
  void FileFinished(const FileEvent& event) override {
    // The outcome's numeric value indexes this array directly, so the names must stand in the
    // enum's own order, and an added outcome needs a name here or the lookup runs past the end.
    static constexpr const char* kOutcomes[] = {"renamed", "counter", "existing", "failed",
                                                "left-out"};
    const FileRecord& r = event.record;
    // The line joins the list that holds the other recorded calls, so a file reported too early or
    // too late by several workers shows up as a difference.
    calls.push_back("file " + std::string(kOutcomes[static_cast<int>(r.outcome)]) + " " +
                    std::string(r.sourcePath) + " -> " + std::string(r.targetPath) + " | " +
                    test::English(r.reason));
    RecordingSink::FileFinished(event);
  }
};

// One tree with the run made on it. build is called once for each worker count, choose once for
// each pass on fresh options, and mustShow is searched for in the one-worker record.
struct Scenario {
  const char* name;
  std::function<void(const std::string& root)> build;  // root/src, and root/out when it is there
  std::function<void(RenameOptions&)> choose;
  std::vector<std::string> mustShow;  // what the scenario is there for, found in its record
  bool inPlace = false;
  int passes = 1;
  bool unprivileged = false;  // run as "nobody": root's private files cannot be read
  int stopAfterFiles = -1;
  std::vector<std::string> rules = {};  // a step list, as --rule takes it (UTF-8)
  Numbering numbering = {};             // the step list's
};

// Gives the files one shared new name, so those that meet in a folder with the same extension must
// be told apart by counters.
void RenameTo(RenameOptions& options, const char* text) {
  options.CheckBox1 = true;
  options.RadioButton1 = true;
  options.Edit4 = Gb(text);
}

void Format(RenameOptions& options, int index) {
  options.CheckBox3 = true;
  options.cb1 = index;
}

// Every source file's last-write time the same, so copies made in two runs match.
void SameTimes(const std::string& root) {
  // The seconds count from the file clock's own epoch, which need not be 1970. Only the sameness
  // between runs matters, not the date.
  const auto when = std::filesystem::file_time_type(std::chrono::seconds(1700000000));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) std::filesystem::last_write_time(entry.path(), when);
  }
}

// The journals' lines, less what differs from one file to the next made alike.
std::string Journals(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().string());
  }
  // A directory is iterated in no specified order, so without sorting, two runs with several
  // journals could differ by chance.
  std::sort(names.begin(), names.end());
  // The outer group holds the key and the last one a quoted string or plain digits:
  // "source-inode":4711 becomes "source-inode":_. The key stays, so an entry that lacks it still
  // compares as different.
  static const std::regex kVarying(
      R"re("((source-|target-)?(device|inode)|ctime|ctime-ns|started|temporary-tag)":("[^"]*"|[0-9]+))re");
  std::string text;
  for (const auto& name : names) {
    text += std::regex_replace(test::ReadFile(name), kVarying, "\"$1\":_");
  }
  return text;
}

// Failures, calls and done flags are written in the order they came, unsorted, so the comparison
// covers order as well as content.
std::string Record(const RunResult& result, const FileRecordingSink& sink) {
  std::string text = "files " + std::to_string(result.filesHandled) + " stopped " +
                     std::to_string(result.stopped) + " error " +
                     (result.error ? EnglishReason(*result.error) : "-") + "\n";
  for (const Failure& f : result.failures) {
    text += "failure " + std::to_string(static_cast<int>(f.operation)) + " " + f.path + ": " +
            EnglishReason(f.reason) + "\n";
  }
  for (const std::string& call : sink.calls) text += call + "\n";
  text += "done";
  for (bool done : sink.done) text += done ? " 1" : " 0";
  return text + "\n";
}

// Builds the scenario's tree afresh at `root`, runs its passes on `workers`
// and gives everything the user could see of them.
std::string RunScenario(const Scenario& s, const std::string& root, int workers) {
  // The runs being compared share one root so that the absolute paths in their records agree; what
  // the previous run left there has to go first.
  test::RemoveBelow(AT_FDCWD, root.c_str());
  test::MakeFolders(root + "/src");
  test::MakeFolders(root + "/journal");
  s.build(root);
  // Must follow build, because writing the files gives them fresh times.
  SameTimes(root + "/src");
  ::chmod(root.c_str(), 0777);
  // The journal folder is the running user's own: no other may write it.
  if (s.unprivileged && ::chown((root + "/journal").c_str(), test::kNobody, test::kNobody) != 0) {
    // This text holds nothing that mustShow asks for, so the test fails and prints the cause.
    return "<cannot give the journal folder to the unprivileged user>";
  }
  const std::string source = Gb(root + "/src");
  const std::string target = s.inPlace ? source : Gb(root + "/out");
  // What the pass does to memory stays in the child, so its findings travel back as text. The
  // journals and trees are read afterwards by the parent, which has not given up its rights.
  std::string record = test::RunInChild(
      [&] {
        std::string text;
        // Options, state, survey and sink start anew for each pass; only the files on disk carry
        // over, which is how a second pass meets the names the first one made.
        for (int pass = 0; pass < s.passes; ++pass) {
          RenameOptions options;
          s.choose(options);
          OperationState state;
          ExtensionList list;
          RunObserver quiet;
          RunSurvey(source, list, quiet);
          // Unticking .skip produces the left-out files. Scenarios without such files have no
          // entry to find and go on unchanged.
          if (const long skip = list.Find(".skip"); skip >= 0) {
            list.SetTicked(static_cast<std::size_t>(skip), false);
          }
          FileRecordingSink sink;
          sink.stopAfterFiles = s.stopAfterFiles;
          RunRequest request = test::Request(source, target, options, list, workers);
          if (!s.rules.empty()) {
            StepList steps;
            std::string error;
            for (const std::string& rule : s.rules)
              steps.steps.push_back(*ParseStepText(rule, error));
            // Has to be set before Compile, which is handed the list together with its numbering.
            steps.numbering = s.numbering;
            request.steps = StepProgram::Compile(steps, options, error);
            request.fields = std::make_shared<MediaFieldReader>();
          }
          const RunResult result =
              RunJournaledPass({Gb(root + "/journal"), "flarnom-test"}, request, state, sink);
          text += "pass " + std::to_string(pass) + "\n" + Record(result, sink);
        }
        return text;
      },
      s.unprivileged);
  record += Journals(root + "/journal");
  for (const auto& [path, content] : test::TreeContents(root + "/src")) {
    record += "src " + path + " = " + content + "\n";
  }
  // For an in-place run the target is src, already listed above. Otherwise out may be absent if
  // neither build nor the pass made it.
  if (!s.inPlace && test::Exists(root + "/out")) {
    for (const auto& [path, content] : test::TreeContents(root + "/out")) {
      record += "out " + path + " = " + content + "\n";
    }
  }
  return record;
}

const Scenario kScenarios[] = {
    {"names collide in the copies and with the target's files",
     [](const std::string& root) {
       test::WriteNumberedFiles(root + "/src/many", "Item%03d.TXT", 150);
       test::WriteNumberedFiles(root + "/src", "x%d.skip", 3);
       // A.txt and a.TXT both become a.txt, and sub/C.txt meets sub/c.txt. Each file contains its
       // own path, so the record shows which source ended up under which name.
       for (const char* name :
            {"A.txt", "a.TXT", "b.txt", "D.TXT", "报告.TXT", "sub/C.txt", "sub/c.txt"}) {
         test::WriteFile(root + "/src/" + name, name);
       }
       // b.txt and sub/c.txt of the target keep their names; D.TXT becomes d.txt.
       test::WriteFile(root + "/out/b.txt", "there before");
       test::WriteFile(root + "/out/D.TXT", "there before");
       test::WriteFile(root + "/out/sub/c.txt", "there before");
     },
     [](RenameOptions& o) { Format(o, kLowerWholeName); },
     {"File exists", "file existing", "and it keeps its name", "file left-out",
      "out many/item149.txt"}},
    {"a second pass into the same target",
     [](const std::string& root) {
       test::WriteNumberedFiles(root + "/src", "p%02d.txt", 40);
       test::WriteNumberedFiles(root + "/src/deeper", "q%02d.md", 40);
     },
     [](RenameOptions& o) { RenameTo(o, "f"); },
     {"pass 1", "file counter"},
     false,
     2},
    {"in place",
     [](const std::string& root) {
       test::WriteNumberedFiles(root + "/src", "r%03d.txt", 120);
       test::WriteNumberedFiles(root + "/src/inner", "S%02d.Txt", 30);
       // Already holds the upper-case name that r000.txt is about to get.
       test::WriteFile(root + "/src/R000.TXT", "taken");
     },
     [](RenameOptions& o) { Format(o, kUpperWholeName); },
     {"file renamed", "\"op\":\"rename\""},
     true},
    {"files that cannot be read, folders in the way, as a user",
     [](const std::string& root) {
       test::WriteNumberedFiles(root + "/src", "ok%02d.txt", 60);
       test::WriteFile(root + "/src/secret.txt", "root's own");
       ::chmod((root + "/src/secret.txt").c_str(), 0600);
       test::WriteFile(root + "/src/closed/inside.txt", "unseen");
       ::chmod((root + "/src/closed").c_str(), 0700);
       test::WriteFile(root + "/src/inway.txt", "not copied");
       test::MakeFolders(root + "/out/inway.txt");
       test::MakeFolders(root + "/out/n7.txt");  // in the way of a new name
       ::chmod((root + "/out").c_str(), 0777);
     },
     [](RenameOptions& o) { RenameTo(o, "n"); },
     {"Permission denied", "is a folder, not a file", "the copy was deleted"},
     false,
     1,
     true},
    {"a format run whose new name a folder holds keeps the copy",
     [](const std::string& root) {
       test::WriteNumberedFiles(root + "/src", "k%02d.txt", 50);
       // Upper-casing k07.txt gives this very name. Here the copy stays under its old name,
       // whereas the rename in the scenario before deletes it.
       test::MakeFolders(root + "/out/K07.TXT");
       test::MakeFolders(root + "/out/K31.TXT");
     },
     [](RenameOptions& o) { Format(o, kUpperWholeName); },
     {"it keeps its old name"}},
    {"a run stopped midway",
     [](const std::string& root) {
       // Each folder has 120 files, so a stop at 150 falls inside the second one, with work still
       // left.
       test::WriteNumberedFiles(root + "/src/a", "s%03d.txt", 120);
       test::WriteNumberedFiles(root + "/src/b", "t%03d.txt", 120);
     },
     [](RenameOptions& o) { RenameTo(o, "z"); },
     {"stopped 1", "\"stopped\":true"},
     false,
     1,
     false,
     150},
    {"a step list: a template with a counter and a missing field, then a regex",
     [](const std::string& root) {
       test::WriteNumberedFiles(root + "/src", "Img_%03d.JPG", 150);
       // These have no extension to fill {ext}, yet they still use up the numbers 1 to 20.
       test::WriteNumberedFiles(root + "/src", "bare%02d", 20);
       // The count runs on into the sub-folder: 20 + 150 files come first, so clip_00 is number
       // 171.
       test::WriteNumberedFiles(root + "/src/sub", "clip_%02d.mp4", 40);
       // Img_011 is number 32, after 20 bare files and Img_000 to Img_010. The template makes
       // Img_011_032.JPG, the regex turns that into 032-Img_011.JPG, and as the name is taken
       // here, the copy ends as 032-Img_01132.JPG.
       test::WriteFile(root + "/out/032-Img_011.JPG", "there before");
     },
     [](RenameOptions&) {},
     {"out 032-Img_01132.JPG", "out sub/171-clip_00.mp4", "the file has no ext"},
     false,
     1,
     false,
     -1,
     {"template/{name}_{n:03}.{ext}/a", "regex/^(\\w+)_(\\d+)_(\\d+)$/$3-$1_$2/i"}},
    {"steps that read each file, numbered per folder in natural order, as a user",
     [](const std::string& root) {
       for (int i = 0; i < 90; ++i) {
         const std::string n = std::to_string(i);
         // The i trailing letters give each file its own size. For 89 that is 7 + 3 + 2 + 8 bytes
         // of title and 89 more, hence the 109 in the expected name.
         test::WriteFile(root + "/src/第" + n + "集.htm",
                         "<title>页" + n + "</title>" + std::string(i, 'x'));
       }
       test::WriteFile(root + "/src/第7集.htm", "<title>页7</title>");
       ::chmod((root + "/src/第7集.htm").c_str(), 0600);  // the user cannot read its title
       // Unpadded numbers tell natural order from plain text order: counting down, v79 comes
       // first, where plain text would put v9. The numbering restarts in this folder, and without
       // a title the name is used.
       test::WriteNumberedFiles(root + "/src/more", "v%d.txt", 80);
       test::WriteFile(root + "/out/1-页89-109.htm", "there before");
       ::chmod((root + "/out").c_str(), 0777);
     },
     [](RenameOptions&) {},
     {"file counter", "out more/1-v79-7.txt", "{\"op\":\"failed\",\"source\":\"第7集.htm\"}"},
     false,
     1,
     true,
     -1,
     {"template/{n}-{title|name}-{size}/n"},
     {OrderKey::Natural, true, 1, 1, true}},
    {"photos numbered in the order they were taken, named by their fields",
     [](const std::string& root) {
       for (int i = 0; i < 70; ++i) {
         char taken[32];
         // Month, day and minute cycle at different lengths, so no two of the 70 times are equal
         // and the order taken differs from the order of names. Photo 0 has the earliest, 1
         // January 10:00.
         std::snprintf(taken, sizeof taken, "2024:%02d:%02d 10:%02d:00", 1 + i * 7 % 12,
                       1 + i * 13 % 28, i % 60);
         // Eight photos (4, 13, up to 67) get no date. The 62 dated ones come first, so the
         // undated start at 063 with IMG_13, which sorts before IMG_4 as text.
         test::MakePhoto(root + "/src/IMG_" + std::to_string(i) + ".jpg",
                         i % 9 == 4 ? nullptr : taken, i % 2 ? "相机 A" : "B");
       }
       // Has neither date nor model, so it sorts after the undated photos as 071, with both fields
       // left empty in its name.
       test::WriteFile(root + "/src/IMG_damaged.jpg", "\xFF\xD8 not a photo");
     },
     [](RenameOptions&) {},
     {"out 001_20240101_1000_B_IMG_0.jpg", "out 063__相机 A_IMG_13.jpg",
      "out 071___IMG_damaged.jpg", "exif.date, exif.model"},
     false,
     1,
     false,
     -1,
     {"template/{n:03}_{exif.date:%Y%m%d_%H%M}_{exif.model}_{name}"},
     {OrderKey::Taken, false, 1, 1, false}},
    {"the window's operation as a step, its counter wrapping at every file, then a sub-folder",
     [](const std::string& root) {
       // Counting files from 0, file k gets 1 + k * 2147483000 in 32 bits: p001 gets 2147483001,
       // and p002 reaches 4294966001, which wraps to -1295.
       test::WriteNumberedFiles(root + "/src", "p%03d.txt", 100);
       // The counter continues from the folder above: q00 is file 100 and gets -64799, q74 is file
       // 174 and gets -112751.
       test::WriteNumberedFiles(root + "/src/sub", "q%02d.txt", 75);
     },
     [](RenameOptions& o) { o.se1 = 2147483000; },
     {"out v2147483001.txt", "out v-1295.txt", "out sub/v-64799.txt", "out sub/v-112751.txt"},
     false,
     1,
     false,
     -1,
     {"op/name-mode=replace/name=v"}},
};

// GoogleTest finds this by the argument's namespace, so it must stay beside Scenario; without it a
// failing case would be printed as raw bytes.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class PassWorkersTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(PassWorkersTest, ShowsWhatOneWorkerShows) {
  const Scenario& s = GetParam();
  test::TempTree tmp;
  const std::string root = tmp / "run";
  const std::string alone = RunScenario(s, root, 1);
  for (const std::string& shown : s.mustShow) {
    // Two runs that both missed the situation would still compare equal, so the one-worker record
    // must first prove that it arose.
    EXPECT_NE(alone.find(shown), std::string::npos) << shown << "\n" << alone;
  }
  for (int workers : {2, 4}) {
    EXPECT_EQ(RunScenario(s, root, workers), alone) << workers << " workers";
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, PassWorkersTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& param) {
                           // Test names may hold only letters, digits and underscores, which the
                           // scenario names do not keep to. The index follows the table, so
                           // inserting a scenario renumbers those after it.
                           return "Case" + std::to_string(param.index);
                         });

}  // namespace
}  // namespace flarnom
