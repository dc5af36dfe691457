/*
 * Checks the bounded whole-file read, the atomic write and the making of nested folders against
 * real files. Each test builds its own temporary folder, calls the function by path, then looks at
 * the disk again through the test helpers or std::filesystem. The write and folder calls return a
 * value that is false on success, so EXPECT_FALSE there means that the call worked.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/fs_error.h"
#include "test_files.h"

namespace flarnom {
namespace {

namespace fs = std::filesystem;

TEST(ReadWholeFileBounded, ReadsUpToTheBoundAndNoFurther) {
  test::TempFolder folder;
  test::WriteBytes(folder / "ten", "0123456789");
  std::filesystem::create_directory(folder / "folder");
  ::mkfifo((folder / "pipe").c_str(), 0644);
  test::WriteBytes(folder / "sparse", "");
  // Grows the empty file to 100 MiB without writing data, so a file far over the 1 MiB bound costs
  // next to nothing to set up.
  fs::resize_file(folder / "sparse", 100u << 20);

  struct Row {
    std::string path;
    std::size_t bound;
    ReadStatus status;
    std::string bytes;
  };
  // The bound is inclusive: ten bytes pass with a bound of 10 and are TooLarge with 9. Whatever
  // the status, if it is not Read the bytes must be empty, not a truncated start.
  const Row table[] = {
      {folder / "ten", 10, ReadStatus::Read, "0123456789"},
      {folder / "ten", 9, ReadStatus::TooLarge, ""},
      {folder / "missing", 10, ReadStatus::Missing, ""},
      {folder / "folder", 10, ReadStatus::Failed, ""},
      {folder / "pipe", 10, ReadStatus::Failed, ""},  // would block a plain read
      {folder / "sparse", 1 << 20, ReadStatus::TooLarge, ""},
  };
  for (const Row& row : table) {
    const BoundedRead read = ReadWholeFileBounded(row.path, row.bound);
    EXPECT_EQ(read.status, row.status) << row.path;
    EXPECT_EQ(read.bytes, row.bytes) << row.path;
  }
}

TEST(ReadWholeFileBounded, FilesThatGiveNoSizeAreReadToTheirEnd) {
  // Files under /proc report the size 0 but have content.
  const BoundedRead read = ReadWholeFileBounded("/proc/self/status", 1 << 20);
  ASSERT_EQ(read.status, ReadStatus::Read);
  EXPECT_NE(read.bytes.find("Pid:"), std::string::npos);
  // With a reported size of 0, only counting the bytes as they are read can show that the text
  // passes 16.
  EXPECT_EQ(ReadWholeFileBounded("/proc/self/status", 16).status, ReadStatus::TooLarge);
}

TEST(WriteFileAtomically, ReplacesTheContentAndKeepsThePermissionBits) {
  test::TempFolder folder;
  const std::string path = folder / "file";
  // Longer than "new", so a write over the old bytes without truncation would leave a tail and
  // fail the comparison.
  test::WriteBytes(path, "old content that is longer");
  ::chmod(path.c_str(), 0604);
  EXPECT_FALSE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(test::ReadBytes(path), "new");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0604));

  EXPECT_FALSE(WriteFileAtomically(folder / "fresh", ""));
  EXPECT_TRUE(fs::is_regular_file(folder / "fresh"));
  // Just "file" and "fresh": a temporary file left by either write would make it 3.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

// A link may have been planted by whoever else may write the folder: the
// file it leads to is never written, nor is another user's file replaced.
TEST(WriteFileAtomically, NeitherALinkNorAnotherUsersFileIsReplaced) {
  test::TempFolder folder;
  fs::create_directory(folder / "real");
  test::WriteBytes(folder / "real/settings.ini", "old");
  fs::create_symlink("real/settings.ini", folder / "link.ini");
  EXPECT_EQ(WriteFileAtomically(folder / "link.ini", "new"), kLinkInTheWay);
  EXPECT_TRUE(fs::is_symlink(folder / "link.ini"));
  EXPECT_EQ(test::ReadBytes(folder / "real/settings.ini"), "old");
  test::WriteBytes(folder / "theirs.ini", "theirs");
  // Giving a file away needs root, so without it the test stops here.
  ASSERT_EQ(::chown((folder / "theirs.ini").c_str(), 65534, 65534), 0);
  EXPECT_EQ(WriteFileAtomically(folder / "theirs.ini", "new"), kNotOurs);
  EXPECT_EQ(test::ReadBytes(folder / "theirs.ini"), "theirs");
}

TEST(WriteFileAtomically, AFailureLeavesNothingBehind) {
  test::TempFolder folder;
  fs::create_directory(folder / "taken");
  test::WriteBytes(folder / "taken/inside", "x");
  // Renaming a file over a folder fails, for root too.
  EXPECT_TRUE(WriteFileAtomically(folder / "taken", "new"));
  EXPECT_TRUE(WriteFileAtomically(folder / "missing/file", "new"));
  // The iterator does not descend, so only "taken" counts; a leftover temporary file or a newly
  // made "missing" would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(test::ReadBytes(folder / "taken/inside"), "x");
}

TEST(CreateFolders, MakesEveryMissingFolder) {
  test::TempFolder folder;
  EXPECT_FALSE(CreateFolders(folder / "a/b/c"));
  EXPECT_TRUE(fs::is_directory(folder / "a/b/c"));
  // Folders that already exist are a success, so a caller may repeat the call.
  EXPECT_FALSE(CreateFolders(folder / "a/b/c"));
  test::WriteBytes(folder / "file", "");
  EXPECT_TRUE(CreateFolders(folder / "file/d"));
}

}  // namespace
}  // namespace flarnom
