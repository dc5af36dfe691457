// Runs into the file systems that sticks and disks from Windows carry (NTFS,
// exFAT, FAT32), on real images mounted through FUSE as a desktop mounts
// them: each case planned, then run, then undone. The plan must foresee what
// the run meets, nothing is thrown away that could be kept, and undo leaves
// the target as it was, also after the image was unmounted and mounted again.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "mounted_fs_test.h"

namespace flarnom {
namespace {

using test::Gb;
using test::Han;
using test::ImageFs;
using test::kLowerWholeName;
using test::kUpperWholeName;
using test::NameOf;
using test::Tree;
using WindowsFileSystemsTest = test::MountedFsTest;

// The errors are those of names the file system refuses, as each refuses them.
TEST_P(WindowsFileSystemsTest, ACopyRunMeetsWhatItsPlanForesawAndIsUndone) {
  Guarded([&] {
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
  });
}

// A name that is not UTF-8 (GBK) has no form among UTF-16 names: the plan
// foresees the refusal the run meets; 修复乱码文件名 takes the names there.
TEST_P(WindowsFileSystemsTest, GbkNamesAreRefusedThereAndTakenOnceRepaired) {
  Guarded([&] {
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
    ExpectUndoneTo({}, image.Root(), false);  // no copy was made
    if (fat) return;

    Format(static_cast<int>(FormatOperation::RepairNameEncoding));
    EXPECT_TRUE(PlanThenRun(src, target).empty());
    EXPECT_EQ(test::TreeContents(target),
              (Tree{{"报告.TXT", "report"}, {"资料/", "<folder>"}, {"资料/a.txt", "in"}}));
    ExpectUndoneTo({}, image.Root());
  });
}

// Where case does not tell names apart, a name taken but for its case gets
// the counter, and a change of case alone renames a file in place.
TEST_P(WindowsFileSystemsTest, CaseIsOneNameThere) {
  Guarded([&] {
    const std::string target = image.Root() + "/photos";
    test::WriteFile(target + "/PHOTO1.JPG", "the user's");
    test::WriteFile(src + "/x.jpg", "x");
    options = RenameOptions();
    options.CheckBox1 = true;  // the name part becomes "photo" and the counter, "photo1"
    options.RadioButton1 = true;
    options.Edit4 = Gb("photo");
    EXPECT_TRUE(PlanThenRun(src, target).empty());
    EXPECT_EQ(test::TreeContents(target),
              (Tree{{"PHOTO1.JPG", "the user's"}, {"photo11.jpg", "x"}}));
    ExpectUndoneTo({{"PHOTO1.JPG", "the user's"}}, target);

    const Tree originals = {{"IMG_001.JPG", "1"}, {"IMG_002.JPG", "2"}, {"Photo.Jpg", "3"}};
    const std::string inPlace = image.Root() + "/in place";
    for (const auto& [name, content] : originals) test::WriteFile(inPlace + "/" + name, content);
    Format(kLowerWholeName);
    EXPECT_TRUE(PlanThenRun(inPlace, inPlace).empty());
    EXPECT_EQ(test::TreeContents(inPlace),
              (Tree{{"img_001.jpg", "1"}, {"img_002.jpg", "2"}, {"photo.jpg", "3"}}));
    ExpectUndoneTo(originals, inPlace, false);
  });
}

// A volume that ignores case may still hold two names that differ in case
// alone (NTFS's, made by Linux): a change of case onto the other file's name
// is foreseen as the refusal the run meets, and both files stay.
TEST_P(WindowsFileSystemsTest, ACaseChangeOntoAnotherFilesNameIsForeseen) {
  // fusefat damages its volume when a name is opened for writing in another case.
  if (GetParam() == ImageFs::Fat32) GTEST_SKIP() << "FAT holds one name of a key";
  Guarded([&] {
    const std::string inPlace = image.Root() + "/pair";
    test::WriteFile(inPlace + "/0A", "upper");
    test::WriteFile(inPlace + "/0a", "lower");
    const Tree both = {{"0A", "upper"}, {"0a", "lower"}};
    if (test::TreeContents(inPlace) != both) GTEST_SKIP() << "the volume holds one of the two";
    Format(kUpperWholeName);
    const std::vector<Reason> failures = PlanThenRun(inPlace, inPlace);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].error, EEXIST) << failures[0];
    EXPECT_EQ(test::TreeContents(inPlace), both);
  });
}

// exFAT's up-case table has "ς" for a case of "Σ", which NTFS's keeps apart:
// there a file's name changed from "ΣΑΣ" to "σας" is a change of case alone.
TEST_P(WindowsFileSystemsTest, FinalSigmaIsOneNameWithSigmaWhereTheVolumeSaysSo) {
  if (GetParam() == ImageFs::Fat32) GTEST_SKIP() << "FAT32's driver here takes ASCII names only";
  Guarded([&] {
    const std::string inPlace = image.Root() + "/greek";
    test::WriteFile(inPlace + "/ΣΑΣ.txt", "1");
    options = RenameOptions();
    options.CheckBox1 = true;
    options.RadioButton1 = false;
    options.RadioButton7 = true;
    options.Edit7 = Gb("ΣΑΣ");
    options.Edit8 = Gb("σας");
    EXPECT_TRUE(PlanThenRun(inPlace, inPlace).empty());
    EXPECT_EQ(test::TreeContents(inPlace), (Tree{{"σας.txt", "1"}}));
    ExpectUndoneTo({{"ΣΑΣ.txt", "1"}}, inPlace, false);
  });
}

// The plan finds the target's rules by a probe in it, which leaves neither a
// file nor a new last-write time on the folder: a dry run changes nothing.
TEST_P(WindowsFileSystemsTest, ThePlanLeavesTheTargetFolderAsItWas) {
  Guarded([&] {
    const std::string target = image.Root() + "/kept";
    test::WriteFile(target + "/old.txt", "old");
    test::WriteFile(src + "/a.TXT", "a");
    Format(kLowerWholeName);
    const struct timespec old[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), old, 0), 0);
    OperationState state;
    test::RecordingSink sink;
    PlanPass(test::Request(Gb(src), Gb(target), options, list), state, sink);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 978307200);
    EXPECT_EQ(test::TreeContents(target), (Tree{{"old.txt", "old"}}));
  });
}

// NTFS and exFAT take 255 UTF-16 units in a name: 255 Chinese characters,
// far more than the 255 bytes of a Linux file system.
TEST_P(WindowsFileSystemsTest, LongChineseNamesAreTakenWhereTheFileSystemTakesThem) {
  Guarded([&] {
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
    ExpectUndoneTo({}, image.Root(), GetParam() != ImageFs::Fat32);  // FAT32 made no copy
  });
}

// A stick unplugged and plugged in again: new device numbers, and on exFAT
// and FAT new inode numbers; the copies are still known by their stamps.
TEST_P(WindowsFileSystemsTest, UndoAfterARemount) {
  Guarded([&] { ExpectARunUndoneAfterARemount(); });
}

// FAT32's driver without the kernel's (fusefat) takes ASCII names only and
// keeps no time that is set; each case runs under a time limit, as it spins
// for ever once a cluster chain is damaged.
INSTANTIATE_TEST_SUITE_P(Images, WindowsFileSystemsTest,
                         ::testing::Values(ImageFs::Ntfs, ImageFs::Exfat, ImageFs::Fat32),
                         [](const auto& image) { return std::string(NameOf(image.param)); });

}  // namespace
}  // namespace flarnom
