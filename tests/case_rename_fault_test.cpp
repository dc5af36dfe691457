// A change of case alone on a FUSE driver that finds names by their other
// cases goes through a free name in two renames; when either fails, the file
// keeps its old name and its content, and no file is left under the free name.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "mounted_fs_test.h"
#include "platform/failure_injector.h"

namespace flarnom {
namespace {

using test::Gb;
using test::ImageFs;
using test::kLowerWholeName;
using test::Tree;
using CaseRenameFaultTest = test::MountedFsTest;

TEST_P(CaseRenameFaultTest, AFailedStepLeavesTheFileUnderItsOldName) {
  Guarded([&] {
    for (const int failedStep : {1, 2}) {
      SCOPED_TRACE("step " + std::to_string(failedStep));
      const std::string inPlace = image.Root() + "/step" + std::to_string(failedStep);
      test::WriteFile(inPlace + "/IMG_001.JPG", "1");
      Format(kLowerWholeName);
      InjectedFaults faults;
      const int id = faults.Add(
          {.call = SysCall::Rename, .error = EIO, .nth = failedStep, .path = ".flarnom-case-"});
      OperationState state;
      test::RecordingSink sink;
      const RunResult done =
          RunJournaledPass({Gb(runs), "flarnom-test"},
                           test::Request(Gb(inPlace), Gb(inPlace), options, list), state, sink);
      EXPECT_EQ(faults.Hits(id), 1);
      ASSERT_EQ(done.failures.size(), 1u);
      EXPECT_EQ(done.failures[0].reason.error, EIO);
      EXPECT_EQ(test::TreeContents(inPlace), (Tree{{"IMG_001.JPG", "1"}}));
    }
  });
}

// The second step failing and the way back with it, as on a stick pulled out
// between them: the file is left under the free name, which still shows its
// old name beside the random tag. The drivers here refuse renameat2's
// RENAME_NOREPLACE, so the first step is two calls, the second is the third.
TEST_P(CaseRenameFaultTest, AFileLeftUnderTheFreeNameKeepsItsOldNameInIt) {
  Guarded([&] {
    const std::string inPlace = image.Root() + "/stranded";
    test::WriteFile(inPlace + "/IMG_001.JPG", "1");
    Format(kLowerWholeName);
    InjectedFaults faults;
    const int id = faults.Add(
        {.call = SysCall::Rename, .error = EIO, .nth = 3, .times = 2, .path = ".flarnom-case-"});
    OperationState state;
    test::RecordingSink sink;
    const RunResult done =
        RunJournaledPass({Gb(runs), "flarnom-test"},
                         test::Request(Gb(inPlace), Gb(inPlace), options, list), state, sink);
    EXPECT_EQ(faults.Hits(id), 2);
    ASSERT_EQ(done.failures.size(), 1u);
    const Tree left = test::TreeContents(inPlace);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left.begin()->first.starts_with(".flarnom-case-")) << left.begin()->first;
    EXPECT_TRUE(left.begin()->first.ends_with("-IMG_001.JPG")) << left.begin()->first;
    EXPECT_EQ(left.begin()->second, "1");
  });
}

INSTANTIATE_TEST_SUITE_P(Images, CaseRenameFaultTest,
                         ::testing::Values(ImageFs::Exfat, ImageFs::Fat32),
                         [](const auto& image) { return std::string(test::NameOf(image.param)); });

}  // namespace
}  // namespace flarnom
