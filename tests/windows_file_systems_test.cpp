// Runs into the file systems that sticks and disks from Windows carry (NTFS,
// exFAT, FAT32), on real images mounted through FUSE as a desktop mounts
// them: each case planned, then run, then undone. The plan must foresee what
// the run meets, nothing is thrown away that could be kept, and undo leaves
// the target as it was, also after the image was unmounted and mounted again.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/pass.h"
#include "fuse_image.h"
#include "history/journal_folder.h"
#include "history/run_journal.h"
#include "history/undo_run.h"
#include "recording_sink.h"
#include "temp_tree.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;
using test::ImageFs;
using Tree = std::map<std::string, std::string>;

constexpr int kLowerWholeName = 0;  // format list index: 整个文件名全部小写

std::string Han(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "中";
  return text;
}

const char* NameOf(ImageFs fs) {
  switch (fs) {
    case ImageFs::Ntfs: return "NTFS";
    case ImageFs::Exfat: return "exFAT";
    case ImageFs::Fat32: return "FAT32";
  }
  return "";
}

// What a walk did or foresaw, file by file: each failure with its reason,
// then each handled file's target and outcome.
std::string Shown(const RunResult& result, const test::RecordingSink& sink,
                  const std::string& prefix) {
  std::string shown;
  const auto relative = [&](std::string text) {
    for (std::size_t at; (at = text.find(prefix)) != std::string::npos;) {
      text.erase(at, prefix.size());
    }
    return text;
  };
  for (const Failure& f : result.failures) {
    shown += relative(test::Utf8(f.path) + ": " + test::Utf8(EnglishReason(f.reason))) + "\n";
  }
  for (const test::KeptRecord& r : sink.records) {
    shown += relative(test::Utf8(r.targetPath)) + " " +
             std::to_string(static_cast<int>(r.outcome)) + "\n";
  }
  return shown;
}

// Gives every file below `folder` a last-write time long past, as files that
// are renamed mostly have: FAT and exFAT keep whole seconds, and undo keeps a
// copy whose time is no older than its run (an edit then would leave it).
void MakeOld(const std::string& folder) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const struct timespec times[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
}

class WindowsFileSystemsTest : public ::testing::TestWithParam<ImageFs> {
 protected:
  WindowsFileSystemsTest() : image(GetParam()) { list.TickUnlisted(); }

  void SetUp() override {
    if (!image.Mounted()) GTEST_SKIP() << image.SkipReason();
  }

  // Plans the run, runs it with its journal, and checks that the run met
  // what the plan foresaw. The run's failures.
  std::vector<Reason> PlanThenRun(const std::string& source, const std::string& target) {
    MakeOld(source);
    OperationState planState, runState;
    test::RecordingSink plan, run;
    const RunRequest request = test::Request(Gb(source), Gb(target), options, list);
    const RunResult planned = PlanPass(request, planState, plan);
    const RunResult done = RunJournaledPass({Gb(runs), "flarnom-test"}, request, runState, run);
    const std::string prefix = tmp.path() + "/";
    EXPECT_EQ(Shown(planned, plan, prefix), Shown(done, run, prefix)) << NameOf(GetParam());
    std::vector<Reason> failures;
    for (const Failure& f : done.failures) {
      EXPECT_NE(f.operation, FileOperation::Journal) << f.reason;
      failures.push_back(f.reason);
    }
    journal = runs + "/" + ListJournalFiles(Gb(runs)).back();
    return failures;
  }
  UndoReport Undo() { return UndoRun({Gb(journal), Gb(runs), "flarnom-test"}); }
  // Undo leaves `folder` as it was before the run. FAT32's driver here
  // (fusefat) keeps no last-write time that is set: its copies carry the time
  // they were made, which an edit right after the run would leave as it was,
  // so undo keeps each such copy and says so; nothing else may fail.
  void ExpectUndoneTo(const Tree& before, const std::string& folder, bool copies = true) {
    const bool keepsCopies = copies && GetParam() == ImageFs::Fat32;
    const Tree afterRun = test::TreeContents(folder);
    const UndoReport report = Undo();
    ASSERT_FALSE(report.refused) << *report.refused;
    std::string steps;
    for (const UndoStep& step : report.steps) {
      steps += step.path + ": " + std::to_string(static_cast<int>(step.outcome)) + " " +
               (step.reason ? EnglishReason(*step.reason) : "") + "\n";
      if (!IsUndoFailure(step.outcome)) continue;
      const bool unsureCopy = step.reason && step.reason->kind == ReasonKind::UndoCopyUnsure;
      const bool folderKept = step.outcome == UndoOutcome::Failed;  // it still holds those copies
      EXPECT_TRUE(keepsCopies && (unsureCopy || folderKept)) << steps;
    }
    EXPECT_EQ(test::TreeContents(folder), keepsCopies ? afterRun : before)
        << NameOf(GetParam()) << "\n"
        << steps;
  }
  void Format(int index) {
    options = RenameOptions();
    options.CheckBox3 = true;
    options.cb1 = index;
  }

  test::FuseImage image;
  test::TempTree tmp;
  std::string src = tmp / "src", runs = tmp / "state/runs", journal;
  RenameOptions options;
  ExtensionList list;
};

// The errors are those of names the file system refuses, as each refuses them.
TEST_P(WindowsFileSystemsTest, ACopyRunMeetsWhatItsPlanForesawAndIsUndone) {
  const bool fat = GetParam() == ImageFs::Fat32;  // its driver here takes ASCII names only
  const std::string longName = Han(80) + ".TXT";  // 244 bytes, 84 UTF-16 units
  for (const std::string name :
       {"A.txt", "a.txt", "x|y.txt", "CON.txt", "dot.", "Sub/Doc.TXT", "IMG_001.JPG"}) {
    test::WriteFile(src + "/" + name, name);
  }
  test::WriteFile(src + "/" + longName, "long");
  test::WriteFile(src + "/bad:dir/inside.txt", "in");
  const std::string target = image.Root() + "/out";
  Format(kLowerWholeName);
  const std::vector<Reason> failures = PlanThenRun(src, target);

  // Folders keep their names: a format renames files.
  Tree expected = {{"a.txt", "A.txt"},
                   {"img_001.jpg", "IMG_001.JPG"},
                   {"Sub/", "<folder>"},
                   {"Sub/doc.txt", "Sub/Doc.TXT"}};
  if (!fat) expected[Han(80) + ".txt"] = "long";
  EXPECT_EQ(test::TreeContents(target), expected);
  std::set<std::pair<ReasonKind, int>> kinds;
  for (const Reason& r : failures) kinds.emplace(r.kind, r.error);
  std::set<std::pair<ReasonKind, int>> expectedKinds = {
      {ReasonKind::NotCopiedNameTakenKept, 0},  // a.txt: A.txt's copy has its name, and keeps it
      {ReasonKind::RenameFailedCopyDeleted, RefusedChar('|')},
      {ReasonKind::RenameFailedCopyDeleted, kDeviceName},
      {ReasonKind::RenameFailedCopyDeleted, kTrailingDotOrBlank},
      {ReasonKind::SystemError, RefusedChar(':')},  // the folder "bad:dir"
      {ReasonKind::TargetFolderNotMade, 0},         // and the file in it
  };
  if (fat) expectedKinds.emplace(ReasonKind::RenameFailedCopyDeleted, kNotAsciiName);
  EXPECT_EQ(kinds, expectedKinds);

  ExpectUndoneTo({}, image.Root());
}

// A name that is not UTF-8 (GBK) has no form among UTF-16 names: the plan
// foresees the refusal the run meets; 修复乱码文件名 takes the names there.
TEST_P(WindowsFileSystemsTest, GbkNamesAreRefusedThereAndTakenOnceRepaired) {
  const bool fat = GetParam() == ImageFs::Fat32;  // its driver here takes ASCII names only
  const std::string report = "\xb1\xa8\xb8\xe6.TXT", folder = "\xd7\xca\xc1\xcf";  // 报告, 资料
  test::WriteFile(src + "/" + report, "report");
  test::WriteFile(src + "/" + folder + "/a.txt", "in");
  const std::string target = image.Root() + "/out";
  Format(kLowerWholeName);
  std::set<std::pair<ReasonKind, int>> kinds;
  for (const Reason& r : PlanThenRun(src, target)) kinds.emplace(r.kind, r.error);
  const int refusal = fat ? kNotAsciiName : EILSEQ;
  EXPECT_EQ(kinds, (std::set<std::pair<ReasonKind, int>>{
                       {ReasonKind::RenameFailedCopyDeleted, refusal},
                       {ReasonKind::SystemError, refusal},    // the folder
                       {ReasonKind::TargetFolderNotMade, 0},  // and the file in it
                   }));
  ExpectUndoneTo({}, image.Root());
  if (fat) return;

  Format(static_cast<int>(FormatOperation::RepairNameEncoding));
  EXPECT_TRUE(PlanThenRun(src, target).empty());
  EXPECT_EQ(test::TreeContents(target),
            (Tree{{"报告.TXT", "report"}, {"资料/", "<folder>"}, {"资料/a.txt", "in"}}));
  ExpectUndoneTo({}, image.Root());
}

// Where case does not tell names apart, a name taken but for its case gets
// the counter, and a change of case alone renames a file in place.
TEST_P(WindowsFileSystemsTest, CaseIsOneNameThere) {
  const std::string target = image.Root() + "/photos";
  test::WriteFile(target + "/PHOTO.JPG", "the user's");
  test::WriteFile(src + "/x.jpg", "x");
  options = RenameOptions();
  options.CheckBox1 = true;  // the name part becomes "photo"
  options.RadioButton1 = true;
  options.Edit4 = Gb("photo");
  EXPECT_TRUE(PlanThenRun(src, target).empty());
  EXPECT_EQ(test::TreeContents(target), (Tree{{"PHOTO.JPG", "the user's"}, {"photo1.jpg", "x"}}));
  ExpectUndoneTo({{"PHOTO.JPG", "the user's"}}, target);

  const Tree originals = {{"IMG_001.JPG", "1"}, {"IMG_002.JPG", "2"}, {"Photo.Jpg", "3"}};
  const std::string inPlace = image.Root() + "/in place";
  for (const auto& [name, content] : originals) test::WriteFile(inPlace + "/" + name, content);
  Format(kLowerWholeName);
  EXPECT_TRUE(PlanThenRun(inPlace, inPlace).empty());
  EXPECT_EQ(test::TreeContents(inPlace),
            (Tree{{"img_001.jpg", "1"}, {"img_002.jpg", "2"}, {"photo.jpg", "3"}}));
  ExpectUndoneTo(originals, inPlace, false);
}

// NTFS and exFAT take 255 UTF-16 units in a name: 255 Chinese characters,
// far more than the 255 bytes of a Linux file system.
TEST_P(WindowsFileSystemsTest, LongChineseNamesAreTakenWhereTheFileSystemTakesThem) {
  test::WriteFile(src + "/" + Han(80) + ".txt", "long");
  options = RenameOptions();
  options.CheckBox1 = true;  // 20 more characters after the name: 100 in all, 305 bytes
  options.RadioButton2 = true;
  options.Edit4 = Gb(Han(20));
  const std::string target = image.Root() + "/long";
  const std::vector<Reason> failures = PlanThenRun(src, target);
  if (GetParam() == ImageFs::Fat32) {
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].error, kNotAsciiName);
  } else {
    EXPECT_TRUE(failures.empty());
    const Tree made = test::TreeContents(target);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.begin()->first, Han(100) + "1.txt");  // the counter follows the new text
    EXPECT_EQ(made.begin()->second, "long");
  }
  ExpectUndoneTo({}, image.Root());
}

// A stick unplugged and plugged in again: new device numbers, and on exFAT
// and FAT new inode numbers; the copies are still known by their stamps.
TEST_P(WindowsFileSystemsTest, UndoAfterARemount) {
  test::WriteFile(src + "/a.TXT", "a");
  test::WriteFile(src + "/sub/b.TXT", "b");
  Format(kLowerWholeName);
  const std::string target = image.Root() + "/out";
  EXPECT_TRUE(PlanThenRun(src, target).empty());
  ASSERT_TRUE(image.Remount()) << image.SkipReason();
  EXPECT_EQ(test::TreeContents(target),
            (Tree{{"a.txt", "a"}, {"sub/", "<folder>"}, {"sub/b.txt", "b"}}));
  ExpectUndoneTo({}, image.Root());
}

// FAT32 is not among them: the one FAT driver there is without the kernel's
// (fusefat) keeps no time that is set and now and then spins for ever on a
// rename, which would hold the whole test up.
INSTANTIATE_TEST_SUITE_P(Images, WindowsFileSystemsTest,
                         ::testing::Values(ImageFs::Ntfs, ImageFs::Exfat),
                         [](const auto& image) { return std::string(NameOf(image.param)); });

}  // namespace
}  // namespace flarnom
