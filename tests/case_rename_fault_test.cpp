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
class CaseRenameFaultTest : public test::MountedFsTest {
 protected:
  // "IMG_001.JPG" in the new folder `folder` made lower case in place, with the
  // renames through the free name from the `nth` on failing `times` times.
  RunResult LowerInPlace(const std::string& folder, int nth, int times) {
    test::WriteFile(folder + "/IMG_001.JPG", "1");
    Format(kLowerWholeName);
    InjectedFaults faults;
    const int id = faults.Add({.call = SysCall::Rename,
                               .error = EIO,
                               .nth = nth,
                               .times = times,
                               .path = ".flarnom-case-"});
    OperationState state;
    test::RecordingSink sink;
    const RunResult done =
        RunJournaledPass({Gb(runs), "flarnom-test"},
                         test::Request(Gb(folder), Gb(folder), options, list), state, sink);
    EXPECT_EQ(faults.Hits(id), times);
    return done;
  }
};

// The drivers here refuse renameat2's RENAME_NOREPLACE: the first step is
// the first two calls (renameat2, then a plain rename), the second the third.
TEST_P(CaseRenameFaultTest, AFailedStepLeavesTheFileUnderItsOldName) {
  Guarded([&] {
    for (const int failedCall : {1, 2, 3}) {
      SCOPED_TRACE("call " + std::to_string(failedCall));
      const std::string inPlace = image.Root() + "/call" + std::to_string(failedCall);
      const RunResult done = LowerInPlace(inPlace, failedCall, 1);
      ASSERT_EQ(done.failures.size(), 1u);
      EXPECT_EQ(done.failures[0].reason.error, EIO);
      EXPECT_EQ(test::TreeContents(inPlace), (Tree{{"IMG_001.JPG", "1"}}));
    }
  });
}

// The second step failing and the way back with it, as on a stick pulled out
// between them: the file is left under the free name, which still shows its
// old name beside the random tag.
TEST_P(CaseRenameFaultTest, AFileLeftUnderTheFreeNameKeepsItsOldNameInIt) {
  Guarded([&] {
    const std::string inPlace = image.Root() + "/stranded";
    const RunResult done = LowerInPlace(inPlace, 3, 2);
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
