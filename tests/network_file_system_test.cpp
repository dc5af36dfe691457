// Runs into a network file system (sshfs, served by OpenSSH's sftp-server),
// with and without hard links: it takes no RENAME_NOREPLACE, so renames are
// made by link and unlink or by a plain rename once the name is found free,
// and it numbers names rather than files. Each case is planned, run and
// undone, also after the share was unmounted and mounted again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mounted_fs_test.h"

namespace flarnom {
namespace {

using test::Gb;
using test::Han;
using test::ImageFs;
using test::kLowerWholeName;
using test::Tree;
using NetworkFileSystemTest = test::MountedFsTest;

// Names Windows refuses are taken (the server is a Linux one); two names that
// lower case makes one leave the second uncopied, a failure.
TEST_P(NetworkFileSystemTest, ACopyRunMeetsWhatItsPlanForesawAndIsUndone) {
  Guarded([&] {
    for (const std::string name : {"A.txt", "a.txt", "x|y.txt", "Sub/Doc.TXT"}) {
      test::WriteFile(src + "/" + name, name);
    }
    const std::string target = image.Root() + "/out";
    Format(kLowerWholeName);
    const std::vector<Reason> failures = PlanThenRun(src, target);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].kind, ReasonKind::NotCopiedNameTakenKept);
    EXPECT_EQ(test::TreeContents(target), (Tree{{"a.txt", "A.txt"},
                                                {"x|y.txt", "x|y.txt"},
                                                {"Sub/", "<folder>"},
                                                {"Sub/doc.txt", "Sub/Doc.TXT"}}));
    ExpectUndoneTo({}, image.Root());
  });
}

// In place, a change of case and a name taken by another file.
TEST_P(NetworkFileSystemTest, InPlaceRenamesAreUndone) {
  Guarded([&] {
    const Tree originals = {{"IMG_001.JPG", "1"}, {"img_002.jpg", "taken"}, {"IMG_002.JPG", "2"}};
    const std::string inPlace = image.Root() + "/in place";
    for (const auto& [name, content] : originals) test::WriteFile(inPlace + "/" + name, content);
    Format(kLowerWholeName);
    const std::vector<Reason> failures = PlanThenRun(inPlace, inPlace);
    ASSERT_EQ(failures.size(), 1u);  // IMG_002.JPG keeps its name
    EXPECT_EQ(test::TreeContents(inPlace),
              (Tree{{"img_001.jpg", "1"}, {"img_002.jpg", "taken"}, {"IMG_002.JPG", "2"}}));
    ExpectUndoneTo(originals, inPlace, false);
  });
}

// 100 Chinese characters are 300 bytes: too long for the server's file system.
TEST_P(NetworkFileSystemTest, ANameTooLongIsForeseen) {
  Guarded([&] {
    test::WriteFile(src + "/" + Han(80) + ".txt", "long");
    options = RenameOptions();
    options.CheckBox1 = true;
    options.RadioButton2 = true;
    options.Edit4 = Gb(Han(20));
    const std::vector<Reason> failures = PlanThenRun(src, image.Root() + "/long");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].error, ENAMETOOLONG);
    ExpectUndoneTo({}, image.Root());
  });
}

TEST_P(NetworkFileSystemTest, UndoAfterARemount) {
  Guarded([&] { ExpectARunUndoneAfterARemount(); });
}

INSTANTIATE_TEST_SUITE_P(Shares, NetworkFileSystemTest,
                         ::testing::Values(ImageFs::Sshfs, ImageFs::SshfsNoLinks),
                         [](const auto& share) { return std::string(test::NameOf(share.param)); });

}  // namespace
}  // namespace flarnom
