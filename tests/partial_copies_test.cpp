// Copies written under temporary names, on a file system without unnamed
// files (exFAT through FUSE), by a flarnom-cli run killed part-way: the
// temporary file it leaves is its own by its tag, which its journal keeps;
// undo takes it back, a later run into the folder removes it, and a file of
// the user's that only starts like one is never touched. A copy that fails
// is removed, also where its removal while open fails.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"
#include "fuse_image.h"
#include "platform/failure_injector.h"
#include "platform/unnamed_file.h"

namespace flarnom {
namespace {

class PartialCopiesTest : public CliTest {
 protected:
  PartialCopiesTest() : image(test::ImageFs::Exfat) {}
  void SetUp() override {
    if (!image.Mounted()) GTEST_SKIP() << image.SkipReason();
    target = image.Root() + "/out";
    test::WriteFile(src + "/a.txt", "A");
    test::WriteFile(src + "/big.bin", std::string(4 << 20, 'b'));
    test::WriteFile(target + "/" + kPartialPrefix + "notes", "mine");
  }

  // The temporary files of the target, by name.
  std::vector<std::string> Temporary() const {
    std::vector<std::string> names;
    for (const auto& [name, content] : test::TreeContents(target)) {
      if (name.starts_with(kPartialPrefix) && name != kUsersNotes) names.push_back(name);
    }
    return names;
  }

  // The run killed while it writes the copy of big.bin under its temporary
  // name: its writes wait there, after a.txt's copy is named.
  void KilledRun() {
    FailureInjector::Instance();  // takes the environment now, before it holds the faults
    ::setenv("FLARNOM_FAULTS",
             "copy-range:EXDEV:times=every;write:0:nth=2:times=every:delay=3000:path=/out/.flarnom",
             1);
    const pid_t child = Start({"run", "--format", "1", "--jobs", "1", src, target});
    ::unsetenv("FLARNOM_FAULTS");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((Temporary().empty() || !test::Exists(target + "/A.TXT")) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(child, SIGKILL);
    Wait(child);
  }

  static constexpr std::string_view kUsersNotes = ".flarnom-partial-notes";
  test::FuseImage image;
  std::string target;
};

TEST_F(PartialCopiesTest, AKilledRunsTemporaryCopyIsItsOwnToTakeBack) {
  const struct {
    const char* what;
    std::vector<std::string> after;  // the command after the killed run
  } cases[] = {
      {"undo", {"undo", "--yes"}},
      {"a later run", {"run", "--format", "0", "--jobs", "1", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::RemoveBelow(AT_FDCWD, state.c_str());
    test::RemoveBelow(AT_FDCWD, target.c_str());
    test::WriteFile(target + "/" + std::string(kUsersNotes), "mine");
    KilledRun();
    const std::vector<std::string> left = Temporary();
    ASSERT_EQ(left.size(), 1u);
    std::vector<std::string> args = c.after;
    if (args.front() == "run") {
      test::WriteFile(tmp / "later/c.txt", "C");
      args.end()[-2] = tmp / "later";
      args.end()[-1] = target;
    }
    const CliResult after = Cli(args);
    EXPECT_TRUE(Temporary().empty()) << left.front();
    EXPECT_EQ(test::ReadFile(target + "/" + std::string(kUsersNotes)), "mine");
    if (args.front() == "undo") {
      // A.TXT may be kept: exFAT's times cannot show a change within the second it was made.
      EXPECT_NE(after.out.find(left.front()), std::string::npos) << after.out;
    } else {
      EXPECT_EQ(after.exitCode, 0) << after.err;
    }
  }
}

// A copy that filled the volume is discarded although its first removal,
// while it is still open, fails: ntfs-3g, asked to remove an open file, hides
// it under a name of its own, which on a full volume fails with ENOSPC.
TEST_F(PartialCopiesTest, ACopyThatFilledTheVolumeLeavesNoTemporaryFile) {
  FailureInjector::Instance();  // takes the environment now, before it holds the faults
  ::setenv("FLARNOM_FAULTS",
           "copy-range:EXDEV:times=every;write:ENOSPC:times=every:path=/out/.flarnom;"
           "unlink:ENOSPC:path=/out/.flarnom-partial",
           1);
  const CliResult run = Cli({"run", "--format", "1", "--jobs", "1", src, target});
  ::unsetenv("FLARNOM_FAULTS");
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
  EXPECT_EQ(Temporary(), std::vector<std::string>{});
}

}  // namespace
}  // namespace flarnom
