#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <random>

#include "temp_tree.h"
#include "test_support.h"
#include "unprivileged.h"

namespace flarnom {
namespace {

using test::Gb;

class FileSystemTest : public ::testing::Test {
 protected:
  OpenFolder Open(const std::string& path) {
    OpenFolder folder;
    EXPECT_EQ(fs.OpenFolderPath(Gb(path), folder), 0) << path;
    return folder;
  }
  int Copy(const std::string& from, const std::string& name, const std::string& to) {
    return fs.CopyFile(Open(from), name, Open(to));
  }
  // The reason a copy of `name` into the folder "to" gives in a child process,
  // after `prepare` has set the child's limits.
  std::string CopyInChild(const std::string& name, bool unprivileged,
                          const std::function<void()>& prepare = {}) {
    return test::RunInChild(
        [&] {
          if (prepare) prepare();
          FileSystem childFs;
          OpenFolder from, to;
          childFs.OpenFolderPath(Gb(tmp.path()), from);
          childFs.OpenFolderPath(Gb(tmp / "to"), to);
          return FsReason(childFs.CopyFile(from, name, to));
        },
        unprivileged);
  }

  test::TempTree tmp;
  FileSystem fs;
};

TEST_F(FileSystemTest, ListingGivesEveryEntryWithItsKind) {
  test::WriteFile(tmp / "a.txt");
  test::WriteFile(tmp / ".hidden");
  test::WriteFile(tmp / "中文.TXT");
  test::WriteFile(tmp / "sub/inner");
  ASSERT_EQ(::symlink("sub", (tmp / "folder-link").c_str()), 0);
  ASSERT_EQ(::symlink("a.txt", (tmp / "file-link").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (tmp / "dangling").c_str()), 0);

  std::vector<FolderEntry> entries;
  ASSERT_EQ(fs.List(Open(tmp.path()), entries), 0);
  std::vector<std::string> shown;
  for (const auto& e : entries) {
    EXPECT_TRUE(e.convertible);
    shown.push_back(test::Utf8(e.name) + (e.isFolder ? "/" : ""));
  }
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{".hidden", "a.txt", "dangling", "file-link",
                                             "folder-link/", "sub/", "中文.TXT"}));
}

TEST_F(FileSystemTest, NameThatIsNotUtf8IsListedAsUnconvertible) {
  const std::string raw = "bad\xff\xfe.txt";
  test::WriteFile(tmp / raw, "x");
  std::vector<FolderEntry> entries;
  ASSERT_EQ(fs.List(Open(tmp.path()), entries), 0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(entries[0].convertible);
  EXPECT_EQ(entries[0].diskName, raw);
}

TEST_F(FileSystemTest, CopyKeepsContentTimeAndPermissionBits) {
  std::string big(700 * 1024 + 13, '\0');  // several buffers' worth
  std::mt19937 random(7);
  for (char& c : big) c = static_cast<char>(random());
  test::MakeFolders(tmp / "to");
  for (mode_t mode : {0600, 0644, 0666, 0751, 0444, 04755}) {
    const std::string name = "f" + std::to_string(mode);
    test::WriteFile(tmp / name, big);
    ASSERT_EQ(::chmod((tmp / name).c_str(), mode), 0);
    const struct timespec times[2] = {{1000000000, 5}, {1234567890, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / name).c_str(), times, 0), 0);

    ASSERT_EQ(Copy(tmp.path(), name, tmp / "to"), 0);
    const std::string copy = tmp / ("to/" + name);
    EXPECT_EQ(test::ReadFile(copy), big);
    EXPECT_EQ(test::ModeOf(copy), mode) << name;
    struct stat st;
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
  }
}

TEST_F(FileSystemTest, CopyNeverOverwrites) {
  test::WriteFile(tmp / "a.txt", "new");
  test::WriteFile(tmp / "to/a.txt", "old");
  EXPECT_EQ(Copy(tmp.path(), "a.txt", tmp / "to"), EEXIST);
  EXPECT_EQ(test::ReadFile(tmp / "to/a.txt"), "old");
  // The same folder on both sides: refused, and the file is not truncated.
  EXPECT_EQ(Copy(tmp.path(), "a.txt", tmp.path()), EEXIST);
  EXPECT_EQ(test::ReadFile(tmp / "a.txt"), "new");
}

TEST_F(FileSystemTest, CopyThatRunsOutOfSpaceLeavesNothing) {
  test::WriteFile(tmp / "big", std::string(300 * 1024, 'x'));
  test::MakeFolders(tmp / "to");
  // A file size limit makes the writes fail part-way, as a full disk would.
  const std::string result = CopyInChild("big", /*unprivileged=*/false, [] {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(result, FsReason(EFBIG));
  EXPECT_FALSE(test::Exists(tmp / "to/big"));
}

TEST_F(FileSystemTest, CopyOfWhatCannotBeReadLeavesNothing) {
  ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0644), 0);  // must not wait for a writer
  test::WriteFile(tmp / "secret", "s");
  ASSERT_EQ(::chmod((tmp / "secret").c_str(), 0600), 0);
  test::MakeFolders(tmp / "to");
  EXPECT_EQ(Copy(tmp.path(), "pipe", tmp / "to"), kNotRegularFile);
  EXPECT_EQ(Copy(tmp.path(), "missing", tmp / "to"), ENOENT);
  EXPECT_EQ(CopyInChild("secret", /*unprivileged=*/true), FsReason(EACCES));
  EXPECT_EQ(test::TreeContents(tmp / "to"), (std::map<std::string, std::string>{}));
}

TEST_F(FileSystemTest, RenameNeverReplaces) {
  test::WriteFile(tmp / "a", "A");
  test::WriteFile(tmp / "b", "B");
  test::MakeFolders(tmp / "folder");
  OpenFolder folder = Open(tmp.path());
  EXPECT_EQ(fs.RenameFile(folder, "a", "b"), EEXIST);
  EXPECT_EQ(fs.RenameFile(folder, "a", "folder"), EEXIST);
  EXPECT_EQ(test::ReadFile(tmp / "a"), "A");
  EXPECT_EQ(test::ReadFile(tmp / "b"), "B");
  EXPECT_EQ(fs.RenameFile(folder, "a", "a"), 0);  // its own name: nothing to do
  EXPECT_EQ(fs.RenameFile(folder, "a", "c"), 0);
  EXPECT_EQ(test::ReadFile(tmp / "c"), "A");
  EXPECT_FALSE(test::Exists(tmp / "a"));
  EXPECT_EQ(fs.RenameFile(folder, "a", "a"), ENOENT);
}

TEST_F(FileSystemTest, NewNamesAreCheckedInTheirDiskForm) {
  std::string han85, han86;  // 85 characters of three UTF-8 bytes: 255 bytes
  for (int i = 0; i < 85; ++i) han85 += "中";
  han86 = han85 + "中";
  const struct {
    std::string name;  // UTF-8
    bool valid;
  } cases[] = {
      {"a.txt", true},
      {"...", true},
      {".profile", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"../up", false},
      {std::string("a\0b", 3), false},
      {std::string(255, 'a'), true},
      {std::string(256, 'a'), false},
      {han85, true},  // 170 bytes in the internal code page, 255 on disk
      {han86, false},
  };
  for (const auto& c : cases) {
    auto disk = fs.ToDiskName(Gb(c.name));
    EXPECT_EQ(disk.has_value(), c.valid) << c.name;
    if (disk) {
      EXPECT_EQ(*disk, c.name);
    }
  }
}

TEST_F(FileSystemTest, FoldersAreMadeWithTheirParentsAndCounted) {
  int created = -1;
  EXPECT_EQ(fs.CreateFolderPath(Gb(tmp / "x/中/z"), created), 0);
  EXPECT_EQ(created, 3);
  EXPECT_EQ(fs.CreateFolderPath(Gb(tmp / "x/中/z/"), created), 0);  // exists: nothing to do
  EXPECT_EQ(created, 0);
  EXPECT_EQ(fs.CreateFolderPath(Gb(tmp / "x/y"), created), 0);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(test::ModeOf(tmp / "x/中/z") & S_IFMT, 0);
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "x/中/z"));
  test::WriteFile(tmp / "file");
  EXPECT_EQ(fs.CreateFolderPath(Gb(tmp / "file")), ENOTDIR);
  EXPECT_EQ(fs.CreateFolderPath(Gb(tmp / "file/below")), ENOTDIR);

  OpenFolder root = Open(tmp.path()), sub;
  bool made = true;
  EXPECT_EQ(fs.MakeSubFolder(root, "x", sub, made), 0);  // there already
  EXPECT_FALSE(made);
  EXPECT_EQ(fs.MakeSubFolder(root, "file", sub, made), ENOTDIR);
  EXPECT_FALSE(made);
  EXPECT_EQ(fs.MakeSubFolder(root, "new", sub, made), 0);
  EXPECT_TRUE(made);
  EXPECT_EQ(fs.SetFolderMode(sub, 0555), 0);
  EXPECT_EQ(test::ModeOf(tmp / "new"), 0555u);
}

TEST_F(FileSystemTest, OnlyAnEmptyFolderIsRemovedAndNeverThroughALink) {
  test::WriteFile(tmp / "full/f");
  test::MakeFolders(tmp / "empty");
  test::MakeFolders(tmp / "elsewhere");
  ASSERT_EQ(::symlink("elsewhere", (tmp / "link").c_str()), 0);
  OpenFolder root = Open(tmp.path());
  EXPECT_EQ(fs.RemoveEmptyFolder(root, "full"), ENOTEMPTY);
  EXPECT_EQ(fs.RemoveEmptyFolder(root, "link"), ENOTDIR);
  EXPECT_EQ(fs.RemoveEmptyFolder(root, "empty"), 0);
  EXPECT_TRUE(test::Exists(tmp / "full/f") && test::Exists(tmp / "link"));
  EXPECT_TRUE(test::Exists(tmp / "elsewhere"));
  EXPECT_FALSE(test::Exists(tmp / "empty"));
}

TEST_F(FileSystemTest, FolderWithoutPermissionCannotBeOpened) {
  test::WriteFile(tmp / "closed/inside");
  ASSERT_EQ(::chmod((tmp / "closed").c_str(), 0700), 0);
  const std::string result = test::RunAsNobody([&] {
    FileSystem childFs;
    OpenFolder folder;
    return FsReason(childFs.OpenFolderPath(Gb(tmp / "closed"), folder));
  });
  EXPECT_EQ(result, FsReason(EACCES));
}

}  // namespace
}  // namespace flarnom
