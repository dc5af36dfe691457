#pragma once
// Runs into a mounted file system of another kind (tests/fuse_image.h), each
// case planned, then run, then undone, in a child under a time limit: the plan
// must foresee what the run meets, and undo leave the target as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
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
#include "within_time.h"

namespace flarnom::test {

using Tree = std::map<std::string, std::string>;

inline constexpr int kLowerWholeName = 0;  // format list index: 整个文件名全部小写
inline constexpr int kUpperWholeName = 1;  // 整个文件名全部大写

inline std::string Han(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "中";
  return text;
}

inline const char* NameOf(ImageFs fs) {
  switch (fs) {
    case ImageFs::Ntfs: return "NTFS";
    case ImageFs::Exfat: return "exFAT";
    case ImageFs::Fat32: return "FAT32";
    case ImageFs::Sshfs: return "sshfs";
    case ImageFs::SshfsNoLinks: return "sshfs_without_links";
  }
  return "";
}

// What a walk did or foresaw, file by file: each failure with its reason,
// then each handled file's target and outcome.
inline std::string Shown(const RunResult& result, const test::RecordingSink& sink,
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
inline void MakeOld(const std::string& folder) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const struct timespec times[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
}

class MountedFsTest : public ::testing::TestWithParam<ImageFs> {
 protected:
  MountedFsTest() : image(GetParam()) { list.TickUnlisted(); }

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
  // Runs a case in a child process, so that a driver that hangs (fusefat
  // spins for ever on a damaged cluster chain) fails the case loudly and
  // holds nothing up: the child is killed and the image given up.
  void Guarded(const std::function<void()>& body) {
    const test::ChildEnd end = test::RunWithin(
        std::chrono::seconds(60),
        [&] {
          body();
          // The driver left the volume sound: no cluster freed that a file still uses.
          EXPECT_EQ(image.DamageFound(), "") << NameOf(GetParam());
        },
        [&] { image.Abandon(); });
    EXPECT_NE(end, test::ChildEnd::TimedOut)
        << NameOf(GetParam()) << ": its FUSE driver did not answer within a minute; the child "
        << "running the case was killed and the image unmounted lazily";
    EXPECT_NE(end, test::ChildEnd::Failed) << NameOf(GetParam()) << ": the failures above";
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
      EXPECT_TRUE(keepsCopies && unsureCopy) << steps;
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
  // A run into the volume, the volume unplugged and plugged in again (new
  // device numbers, on some drivers new inode numbers), then undo: the
  // copies are still known.
  void ExpectARunUndoneAfterARemount() {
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

  test::FuseImage image;
  test::TempTree tmp;
  std::string src = tmp / "src", runs = tmp / "state/runs", journal;
  RenameOptions options;
  ExtensionList list;
};

}  // namespace flarnom::test
