#include "platform/file_system.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "platform/copy_attributes.h"
#include "platform/unique_fd.h"
#include "private_mounts.h"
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
    return CopyAndName(fs, Open(from), name, Open(to));
  }
  // A copy made without a name and then named `name`, as the pass does.
  static int CopyAndName(FileSystem& fileSystem, const OpenFolder& from, const std::string& name,
                         const OpenFolder& to) {
    UnnamedFile copy;
    const CopyError error = fileSystem.CopyFile(from, name, to, copy);
    return error.error ? error.error : fileSystem.NameCopy(copy, name);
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
          return FsReason(CopyAndName(childFs, from, name, to));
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
  std::vector<std::string> shown;  // "@" marks a link, "/" what leads to a folder
  for (const auto& e : entries) {
    EXPECT_TRUE(e.convertible);
    shown.push_back(test::Utf8(e.name) + (e.isLink ? "@" : "") + (e.isFolder ? "/" : ""));
  }
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{".hidden", "a.txt", "dangling@", "file-link@",
                                             "folder-link@/", "sub/", "中文.TXT"}));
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

// A folder whose records take many reads and more room than a lister keeps
// between listings: every name comes once, and a small folder listed between
// two listings of it is not mixed with it.
TEST_F(FileSystemTest, AListingOfManyReadsGivesEveryNameOnce) {
  test::MakeFolders(tmp / "big");
  std::set<std::string> many;
  for (int i = 0; i < 20000; ++i) {
    const std::string name = std::string(48, 'n') + std::to_string(i) + ".x";  // 1.6 MB of records
    const int fd = ::open((tmp / ("big/" + name)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
    many.insert(name);
  }
  test::WriteFile(tmp / "small/a");
  test::WriteFile(tmp / "small/b");
  const auto listed = [&](const std::string& folder) {
    std::vector<FolderEntry> entries;
    EXPECT_EQ(fs.List(Open(tmp / folder), entries), 0);
    std::multiset<std::string> names;
    for (const FolderEntry& e : entries) names.insert(e.diskName);
    return names;
  };
  const std::multiset<std::string> expected(many.begin(), many.end());
  EXPECT_EQ(listed("big"), expected);
  EXPECT_EQ(listed("small"), (std::multiset<std::string>{"a", "b"}));
  EXPECT_EQ(listed("big"), expected);
}

TEST_F(FileSystemTest, CopyKeepsContentTimeAndPermissionBits) {
  std::string big(700 * 1024 + 13, '\0');  // several buffers' worth
  std::mt19937 random(7);
  for (char& c : big) c = static_cast<char>(random());
  // Unnamed files, and temporary names as where the file system has none.
  for (bool unnamedFiles : {true, false}) {
    FileSystem copier(unnamedFiles);
    const std::string to = tmp / (unnamedFiles ? "to" : "to-temp");
    test::MakeFolders(to);
    for (mode_t mode : {0600, 0644, 0666, 0751, 0444, 04755, 0}) {
      const std::string name = "f" + std::to_string(mode);
      test::WriteFile(tmp / name, big);
      ASSERT_EQ(::chmod((tmp / name).c_str(), mode), 0);
      const struct timespec times[2] = {{1000000000, 5}, {1234567890, 123456789}};
      ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / name).c_str(), times, 0), 0);

      ASSERT_EQ(CopyAndName(copier, Open(tmp.path()), name, Open(to)), 0);
      const std::string copy = to + "/" + name;
      EXPECT_EQ(test::ReadFile(copy), big);
      EXPECT_EQ(test::ModeOf(copy), mode) << name;
      struct stat st;
      ASSERT_EQ(::stat(copy.c_str(), &st), 0);
      EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
      EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
      EXPECT_EQ(st.st_nlink, 1u);  // no second name left behind
    }
    EXPECT_EQ(test::TreeContents(to).size(), 7u) << unnamedFiles;
  }
}

TEST_F(FileSystemTest, CopyHasNoNameUntilItIsNamed) {
  test::WriteFile(tmp / "a.txt", "A");
  test::MakeFolders(tmp / "to");
  for (bool unnamedFiles : {true, false}) {
    FileSystem copier(unnamedFiles);
    OpenFolder from = Open(tmp.path()), to = Open(tmp / "to");
    {
      UnnamedFile copy;
      ASSERT_EQ(copier.CopyFile(from, "a.txt", to, copy).error, 0);
      const auto during = test::TreeContents(tmp / "to");
      if (unnamedFiles) {
        EXPECT_TRUE(during.empty());
      } else {  // only under the recognisable temporary name
        ASSERT_EQ(during.size(), 1u);
        EXPECT_EQ(during.begin()->first.rfind(kPartialPrefix, 0), 0u);
      }
    }  // never named: nothing stays
    EXPECT_TRUE(test::TreeContents(tmp / "to").empty()) << unnamedFiles;

    // A taken name refuses it; it can still be named otherwise, once.
    test::WriteFile(tmp / "to/taken", "T");
    UnnamedFile copy;
    ASSERT_EQ(copier.CopyFile(from, "a.txt", to, copy).error, 0);
    EXPECT_EQ(copier.NameCopy(copy, "taken"), EEXIST);
    EXPECT_EQ(copier.NameCopy(copy, "free"), 0);
    EXPECT_EQ(test::TreeContents(tmp / "to"),
              (std::map<std::string, std::string>{{"free", "A"}, {"taken", "T"}}));
    ::unlink((tmp / "to/free").c_str());
    ::unlink((tmp / "to/taken").c_str());
  }
}

// What a run killed while copying leaves under a temporary name goes with the
// next copy into that folder when the copy is told that run's tag (its
// journal keeps it); a live maker's file (its lock held), a run's it is not
// told of and a file of the user's that merely looks like one stay. The copy's
// own temporary name carries its run's tag.
TEST_F(FileSystemTest, LeftoversOfAKilledCopyAreRemovedOnlyWhenSurelyARunsOwn) {
  test::WriteFile(tmp / "a.txt", "A");
  const std::string killed = "0123456789abcdef", running = "fedcba9876543210";
  const std::string dead = tmp / ("to/" + std::string(kPartialPrefix) + killed + "-7");
  const std::string live = tmp / ("to/" + std::string(kPartialPrefix) + running + "-0");
  const std::string unknown = tmp / ("to/" + std::string(kPartialPrefix) + "00000000000000ff-1");
  const std::string oldStyle = tmp / ("to/" + std::string(kPartialPrefix) + "1234-0");
  const std::string notes = tmp / ("to/" + std::string(kPartialPrefix) + "notes");
  const std::string alike = tmp / ("to/" + std::string(kPartialPrefix) + killed + "-notes");
  for (const std::string& path : {dead, live, unknown, oldStyle, notes, alike}) {
    test::WriteFile(path, "half");
  }
  UniqueFd liveLock(::open(live.c_str(), O_RDONLY));
  ASSERT_EQ(::flock(liveLock.get(), LOCK_EX), 0);

  FileSystem copier(/*unnamedFiles=*/false);
  const TemporaryNames names{"aaaaaaaaaaaaaaaa", {killed, running}};
  const OpenFolder to = Open(tmp / "to");
  UnnamedFile copy;
  ASSERT_EQ(copier.CopyFile(Open(tmp.path()), "a.txt", to, copy, &names).error, 0);
  std::set<std::string> temporary;
  for (const auto& [name, content] : test::TreeContents(tmp / "to")) temporary.insert(name);
  EXPECT_EQ(temporary.size(), 6u);
  EXPECT_FALSE(test::Exists(dead));
  for (const std::string& path : {live, unknown, oldStyle, notes, alike}) {
    EXPECT_TRUE(test::Exists(path)) << path;
  }
  EXPECT_TRUE(std::any_of(temporary.begin(), temporary.end(), [](const std::string& name) {
    return HasTemporaryTag(name, "aaaaaaaaaaaaaaaa");
  }));
  ASSERT_EQ(copier.NameCopy(copy, "a.txt"), 0);
  EXPECT_EQ(test::ReadFile(tmp / "to/a.txt"), "A");
}

TEST_F(FileSystemTest, HolesStayHoles) {
  constexpr off_t kSize = 64 << 20;
  const std::string sparse = tmp / "sparse";
  {
    UniqueFd fd(::open(sparse.c_str(), O_WRONLY | O_CREAT, 0644));
    ASSERT_EQ(::pwrite(fd.get(), "start", 5, 0), 5);
    ASSERT_EQ(::pwrite(fd.get(), "middle", 6, kSize / 2), 6);
    ASSERT_EQ(::ftruncate(fd.get(), kSize), 0);  // ends in a hole
  }
  struct stat source;
  ASSERT_EQ(::stat(sparse.c_str(), &source), 0);
  if (source.st_blocks * 512 >= kSize) GTEST_SKIP() << "this file system keeps no holes";
  test::MakeFolders(tmp / "to");
  for (bool unnamedFiles : {true, false}) {
    FileSystem copier(unnamedFiles);
    const std::string name = unnamedFiles ? "copy1" : "copy2";
    ASSERT_EQ(::link(sparse.c_str(), (tmp / name).c_str()), 0);
    ASSERT_EQ(CopyAndName(copier, Open(tmp.path()), name, Open(tmp / "to")), 0);
    struct stat copy;
    ASSERT_EQ(::stat((tmp / ("to/" + name)).c_str(), &copy), 0);
    EXPECT_EQ(copy.st_size, kSize);
    EXPECT_LE(copy.st_blocks, source.st_blocks + 16) << unnamedFiles;
    EXPECT_EQ(test::ReadFile(tmp / ("to/" + name)), test::ReadFile(sparse));
  }
}

// Root copies files of other owners: a copy may not run with an owner or a
// group its source did not have.
TEST_F(FileSystemTest, SetIdBitsAreKeptOnlyForTheSourcesOwnerAndGroup) {
  const struct {
    uid_t owner;
    gid_t group;
    mode_t mode, copyMode;
  } cases[] = {
      {0, 0, 06755, 06755},                          // the copy's owner and group: kept
      {test::kNobody, 0, 04755, 0755},               // another owner: dropped
      {test::kNobody, test::kNobody, 06711, 0711},   // both dropped
      {0, test::kNobody, 06755, 04755},              // another group: set-group-ID dropped
      {test::kNobody, test::kNobody, 01755, 01755},  // the sticky bit grants nothing
  };
  test::MakeFolders(tmp / "to");
  int i = 0;
  for (const auto& c : cases) {
    const std::string name = "f" + std::to_string(i++);
    test::WriteFile(tmp / name, "#!/bin/sh\n");
    ASSERT_EQ(::chown((tmp / name).c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod((tmp / name).c_str(), c.mode), 0);
    ASSERT_EQ(Copy(tmp.path(), name, tmp / "to"), 0);
    EXPECT_EQ(test::ModeOf(tmp / ("to/" + name)), c.copyMode) << name;
  }
}

// An access ACL: owner rw-, the owning group r--, user "nobody" rw-, mask rw-, others ---.
constexpr char kAccessAcl[] = "u::rw-,u:65534:rw-,g::r--,m::rw-,o::---";
// A default ACL for a folder: owner rwx, user "nobody" r-x, the owning group
// r-x, mask r-x, others ---. Files made in the folder inherit it.
constexpr char kDefaultAclGrantingNobody[] = "u::rwx,u:65534:r-x,g::r-x,m::r-x,o::---";
static_assert(test::kNobody == 65534);

// Gives `path` the ACL `text` of `type`: 0 or the reason.
int SetAcl(const std::string& path, acl_type_t type, const char* text) {
  const acl_t acl = ::acl_from_text(text);
  const int error = ::acl_set_file(path.c_str(), type, acl) == 0 ? 0 : errno;
  ::acl_free(acl);
  return error;
}

// The access ACL of `path` as text, "<none>" when it has none beyond its mode bits.
std::string AccessAclOf(const std::string& path) {
  if (::acl_extended_file(path.c_str()) != 1) return "<none>";
  const acl_t acl = ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
  char* text = ::acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
  const std::string result = text;
  ::acl_free(text);
  ::acl_free(acl);
  return result;
}

std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(size));
}

TEST_F(FileSystemTest, AccessAclAndUserAttributesGoWithTheCopy) {
  const std::string source = tmp / "shared.txt";
  test::WriteFile(source, "S");
  if (const int error = SetAcl(source, ACL_TYPE_ACCESS, kAccessAcl)) {
    GTEST_SKIP() << "no ACLs here: " << FsReason(error);
  }
  if (::setxattr(source.c_str(), "user.origin", "camera", 6, 0) != 0) {
    GTEST_SKIP() << "no user attributes here: " << FsReason(errno);
  }
  ASSERT_EQ(::setxattr(source.c_str(), "trusted.private", "t", 1, 0), 0);
  ASSERT_EQ(test::ModeOf(source), 0660u);  // the group bits show the mask
  test::MakeFolders(tmp / "to");
  ASSERT_EQ(Copy(tmp.path(), "shared.txt", tmp / "to"), 0);
  const std::string copy = tmp / "to/shared.txt";
  EXPECT_EQ(AccessAclOf(copy), kAccessAcl);
  EXPECT_EQ(Attribute(copy, "user.origin"), "camera");
  EXPECT_EQ(Attribute(copy, "trusted.private"), "<none>");
  EXPECT_EQ(test::ModeOf(copy), 0660u);
  // "nobody" may write it, as the source's ACL says.
  EXPECT_EQ(test::RunAsNobody([&] { return std::to_string(::access(copy.c_str(), W_OK)); }), "0");
}

TEST_F(FileSystemTest, TheTargetFolderGivesACopyNoMoreAccessThanItsSource) {
  for (const char* name : {"secret.txt", "second.txt"}) {
    test::WriteFile(tmp / name, "S");
    ASSERT_EQ(::chmod((tmp / name).c_str(), 0640), 0);
  }
  // A folder whose default ACL lets "nobody" read what is made in it.
  test::MakeFolders(tmp / "acl");
  if (const int error = SetAcl(tmp / "acl", ACL_TYPE_DEFAULT, kDefaultAclGrantingNobody)) {
    GTEST_SKIP() << "no ACLs here: " << FsReason(error);
  }
  // A set-group-ID folder of nobody's group: what is made in it takes that group.
  test::MakeFolders(tmp / "sgid");
  ASSERT_EQ(::chown((tmp / "sgid").c_str(), 0, test::kNobody), 0);
  ASSERT_EQ(::chmod((tmp / "sgid").c_str(), 02775), 0);
  for (const char* folder : {"acl", "sgid"}) {
    SCOPED_TRACE(folder);
    const OpenFolder from = Open(tmp.path()), to = Open(tmp / folder);
    for (const char* name : {"secret.txt", "second.txt"}) {
      ::unlink((tmp / (std::string(folder) + "/" + name)).c_str());
      UnnamedFile made;
      const CopyKnowledge known{true};
      ASSERT_EQ(fs.CopyFile(from, name, to, made, nullptr, known).error, 0);
      ASSERT_EQ(fs.NameCopy(made, name), 0);
      const std::string copy = tmp / (std::string(folder) + "/" + name);
      EXPECT_EQ(AccessAclOf(copy), "<none>") << name;
      EXPECT_EQ(test::ModeOf(copy), 0640u) << name;
      struct stat st;
      ASSERT_EQ(::stat(copy.c_str(), &st), 0);
      EXPECT_EQ(st.st_gid, 0u) << name;
      EXPECT_EQ(test::RunAsNobody([&] { return std::to_string(::access(copy.c_str(), R_OK)); }),
                "-1")
          << name;
    }
  }
}

// In a user namespace that does not map the user an ACL names (a container,
// `unshare -Ur`), that ACL cannot be written: the copy is still made, with the
// group bits the ACL gave the owning group, as on a file system without ACLs,
// and without what its folder's default ACL would have given others.
TEST_F(FileSystemTest, AnAclNamingAnUnmappedUserLeavesTheCopyItsGroupBits) {
  if (!test::kChildrenCanMakeUserNamespaces) GTEST_SKIP() << "no user namespace in a child here";
  const std::string source = tmp / "shared.txt";
  test::WriteFile(source, "S");
  ASSERT_EQ(SetAcl(source, ACL_TYPE_ACCESS, kAccessAcl), 0);
  test::MakeFolders(tmp / "to");
  ASSERT_EQ(SetAcl(tmp / "to", ACL_TYPE_DEFAULT, kDefaultAclGrantingNobody), 0);
  const std::string made = test::RunInChild(
      [&]() -> std::string {
        if (!test::UseUserNamespaceOfRootOnly()) return "<no user namespace>";
        FileSystem own;
        return FsReason(CopyAndName(own, Open(tmp.path()), "shared.txt", Open(tmp / "to")));
      },
      false);
  EXPECT_EQ(made, FsReason(0));
  const std::string copy = tmp / "to/shared.txt";
  EXPECT_EQ(test::ReadFile(copy), "S");
  EXPECT_EQ(test::ModeOf(copy), 0640u);  // the owning group's r--, not the mask's rw-
  EXPECT_EQ(AccessAclOf(copy), "<none>");
  // The source's ACL let "nobody" read and write; the copy, which cannot say so, lets it do
  // neither.
  EXPECT_EQ(test::RunAsNobody([&] { return std::to_string(::access(copy.c_str(), R_OK)); }), "-1");
}

// A file under a lease (a file server's oplock): the copy waits until the
// lease's holder, told to let go, has let go, rather than failing.
TEST_F(FileSystemTest, ALeasedSourceIsCopiedOnceItsHolderLetsGo) {
  const std::string source = tmp / "leased.txt";
  test::WriteFile(source, "L");
  test::MakeFolders(tmp / "to");
  for (const bool listedRegular : {false, true}) {
    SCOPED_TRACE(listedRegular ? "listed as a file" : "looked at first");
    ::unlink((tmp / "to/leased.txt").c_str());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
      sigset_t io, none;
      sigemptyset(&io);
      sigaddset(&io, SIGIO);
      sigemptyset(&none);
      ::sigprocmask(SIG_BLOCK, &io, nullptr);
      struct sigaction told {};
      told.sa_handler = [](int) {};
      ::sigaction(SIGIO, &told, nullptr);
      const int fd = ::open(source.c_str(), O_RDONLY);
      const char leased = ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 'y' : 'n';
      if (::write(ready[1], &leased, 1) != 1 || leased != 'y') ::_exit(1);
      ::sigsuspend(&none);  // until told that someone opens the file
      ::usleep(200'000);    // a holder takes a moment to let go
      ::_exit(::fcntl(fd, F_SETLEASE, F_UNLCK) == 0 ? 0 : 1);
    }
    char leased = 'n';
    ASSERT_EQ(::read(ready[0], &leased, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(leased, 'y');
    const OpenFolder from = Open(tmp.path()), to = Open(tmp / "to");
    UnnamedFile copy;
    const CopyError error =
        fs.CopyFile(from, "leased.txt", to, copy, nullptr, CopyKnowledge{listedRegular});
    EXPECT_EQ(FsReason(error.error ? error.error : fs.NameCopy(copy, "leased.txt")), FsReason(0));
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(test::ReadFile(tmp / "to/leased.txt"), "L");
  }
}

TEST(AclOwningGroupBits, AreTheGroupEntryLimitedByTheMask) {
  const struct {
    const char* acl;
    int bits;
  } cases[] = {
      {"u::rw-,u:65534:rw-,g::r--,m::rw-,o::---", 4},  // r--, not the mask's rw-
      {"u::rw-,g::rwx,g:65534:r--,m::r-x,o::---", 5},  // the mask takes w away
      {"u::rw-,g::r--,o::---", -1},                    // no mask: the mode says it
  };
  for (const auto& c : cases) {
    const acl_t acl = ::acl_from_text(c.acl);
    ASSERT_NE(acl, nullptr) << c.acl;
    EXPECT_EQ(AclOwningGroupBits(acl), c.bits) << c.acl;
    ::acl_free(acl);
  }
}

TEST_F(FileSystemTest, SubFoldersAreNeverOpenedThroughALink) {
  test::WriteFile(tmp / "victim/v.txt", "V");
  ASSERT_EQ(::symlink("victim", (tmp / "link").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (tmp / "dangling").c_str()), 0);
  test::WriteFile(tmp / "file");
  OpenFolder root = Open(tmp.path()), sub;
  EXPECT_EQ(fs.OpenSubFolder(root, "link", sub), kLinkInTheWay);
  EXPECT_EQ(fs.MakeSubFolder(root, "link", sub), kLinkInTheWay);
  EXPECT_EQ(fs.MakeSubFolder(root, "dangling", sub), kLinkInTheWay);
  EXPECT_EQ(fs.MakeSubFolder(root, "file", sub), ENOTDIR);
  EXPECT_FALSE(sub.valid());
  EXPECT_FALSE(test::Exists(tmp / "nowhere"));
  EXPECT_EQ(test::TreeContents(tmp / "victim"),
            (std::map<std::string, std::string>{{"v.txt", "V"}}));
  EXPECT_EQ(fs.OpenSubFolder(root, "victim", sub), 0);
}

TEST_F(FileSystemTest, KindsOfWhatHasAName) {
  test::WriteFile(tmp / "file");
  test::MakeFolders(tmp / "folder");
  ASSERT_EQ(::symlink("file", (tmp / "link").c_str()), 0);
  ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0644), 0);
  const std::pair<const char*, EntryKind> cases[] = {
      {"file", EntryKind::RegularFile}, {"folder", EntryKind::Folder}, {"link", EntryKind::Link},
      {"pipe", EntryKind::Other},       {"missing", EntryKind::None},
  };
  OpenFolder root = Open(tmp.path());
  for (const auto& [name, kind] : cases) {
    EntryKind got = EntryKind::Other;
    EXPECT_EQ(fs.KindOf(root, name, got), 0);
    EXPECT_EQ(got, kind) << name;
  }
}

TEST_F(FileSystemTest, WhetherAFolderLiesInsideAnother) {
  test::MakeFolders(tmp / "a/b/c");
  test::MakeFolders(tmp / "d");
  ASSERT_EQ(::symlink("a/b", (tmp / "to-b").c_str()), 0);
  const struct {
    const char* inner;
    const char* outer;
    bool inside;
  } cases[] = {
      {"a/b/c", "a", true},  {"a/b/c", "a/b", true},
      {"to-b/c", "a", true},  // the link is the path's
      {"a", "a/b", false},   {"a", "a", false},
      {"d", "a", false},
  };
  for (const auto& c : cases) {
    FolderStat outer;
    ASSERT_EQ(fs.StatFolder(Open(tmp / c.outer), outer), 0);
    bool inside = !c.inside;
    EXPECT_EQ(fs.LiesInside(Open(tmp / c.inner), outer.id, inside), 0);
    EXPECT_EQ(inside, c.inside) << c.inner << " in " << c.outer;
  }
}

TEST_F(FileSystemTest, FolderLockIsHeldByOneOpenOnly) {
  OpenFolder first = Open(tmp.path()), second = Open(tmp.path());
  EXPECT_EQ(fs.LockFolder(first), 0);
  EXPECT_EQ(fs.LockFolder(second), EWOULDBLOCK);
  first = OpenFolder();  // closing releases it
  EXPECT_EQ(fs.LockFolder(second), 0);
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
  EXPECT_EQ(test::TreeContents(tmp / "to"), (std::map<std::string, std::string>{}));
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

// Opening a pipe or a device can have effects of its own (a writer waiting
// on a pipe goes on): what is no regular file is refused before it is
// opened, also through a link put where the listing saw a file.
TEST_F(FileSystemTest, WhatIsNoFileIsRefusedBeforeItIsOpened) {
  const std::string pipe = tmp / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  ASSERT_EQ(::symlink("pipe", (tmp / "link").c_str()), 0);
  test::MakeFolders(tmp / "to");
  const struct {
    const char* name;
    bool listedRegular;
  } cases[] = {{"pipe", false}, {"pipe", true}, {"link", false}, {"link", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.listedRegular ? ", listed as a file" : ""));
    std::atomic<bool> writerWentOn = false;
    std::thread writer([&] {
      const int fd = ::open(pipe.c_str(), O_WRONLY);  // waits for a reader
      writerWentOn = true;
      if (fd >= 0) ::close(fd);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the writer waits by now
    UnnamedFile copy;
    const CopyError error = fs.CopyFile(Open(tmp.path()), c.name, Open(tmp / "to"), copy, nullptr,
                                        CopyKnowledge{c.listedRegular});
    EXPECT_EQ(error.error, kNotRegularFile);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(writerWentOn);
    UniqueFd reader(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK));  // lets the writer go
    writer.join();
  }
  EXPECT_EQ(test::TreeContents(tmp / "to"), (std::map<std::string, std::string>{}));
}

// A device node put where the listing saw a file is not opened either: its
// open could rewind a tape or start a watchdog. The node is /dev/null's, and
// inotify tells whether anyone opened it.
TEST_F(FileSystemTest, ADeviceInAFilesPlaceIsNeverOpened) {
  const std::string node = tmp / "node";
  if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
    GTEST_SKIP() << "no device nodes here";
  }
  test::MakeFolders(tmp / "to");
  const UniqueFd watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  ASSERT_TRUE(watch.valid());
  ASSERT_GE(::inotify_add_watch(watch.get(), node.c_str(), IN_OPEN), 0);
  for (const bool listedRegular : {false, true}) {
    SCOPED_TRACE(listedRegular ? "listed as a file" : "listed as it is");
    UnnamedFile copy;
    const CopyError error = fs.CopyFile(Open(tmp.path()), "node", Open(tmp / "to"), copy, nullptr,
                                        CopyKnowledge{listedRegular});
    EXPECT_EQ(error.error, kNotRegularFile);
    char events[256];
    EXPECT_EQ(::read(watch.get(), events, sizeof events), -1) << "the node was opened";
  }
  EXPECT_EQ(test::TreeContents(tmp / "to"), (std::map<std::string, std::string>{}));
}

// A socket or a folder in a listed file's place is no file either, and is
// said to be none (a socket cannot be opened at all).
TEST_F(FileSystemTest, ASocketOrAFolderInAFilesPlaceIsNoFile) {
  const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  struct sockaddr_un address {};
  address.sun_family = AF_UNIX;
  const std::string socketPath = tmp / "socket";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  test::MakeFolders(tmp / "folder");
  test::MakeFolders(tmp / "to");
  for (const char* name : {"socket", "folder"}) {
    SCOPED_TRACE(name);
    UnnamedFile copy;
    const CopyError error =
        fs.CopyFile(Open(tmp.path()), name, Open(tmp / "to"), copy, nullptr, CopyKnowledge{true});
    EXPECT_EQ(FsReason(error.error), FsReason(kNotRegularFile));
  }
  EXPECT_EQ(test::TreeContents(tmp / "to"), (std::map<std::string, std::string>{}));
}

// Where /proc is not there to open a file through (a bare chroot), a file the
// listing saw is looked at and opened by its name, and copied as ever.
TEST_F(FileSystemTest, AListedFileIsCopiedWithoutProc) {
  test::WriteFile(tmp / "a.txt", "A");
  test::MakeFolders(tmp / "to");
  const std::string result = test::RunInChild(
      [&] {
        if (!test::UsePrivateMounts() || ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0) {
          return std::string("<no mounts>");
        }
        FileSystem childFs;
        OpenFolder from, to;
        childFs.OpenFolderPath(Gb(tmp.path()), from);
        childFs.OpenFolderPath(Gb(tmp / "to"), to);
        UnnamedFile copy;
        const CopyError error =
            childFs.CopyFile(from, "a.txt", to, copy, nullptr, CopyKnowledge{true});
        return FsReason(error.error ? error.error : childFs.NameCopy(copy, "a.txt"));
      },
      /*unprivileged=*/false);
  if (result == "<no mounts>") GTEST_SKIP() << result;
  EXPECT_EQ(result, FsReason(0));
  EXPECT_EQ(test::ReadFile(tmp / "to/a.txt"), "A");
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
  std::string han86;  // 86 characters of three UTF-8 bytes: 258 bytes
  for (int i = 0; i < 86; ++i) han86 += "中";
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
      // A name's length is its file system's to judge (NameRules).
      {std::string(256, 'a'), true},
      {han86, true},  // 172 bytes in the internal code page, 258 on disk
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
  EXPECT_EQ(fs.CreateFolderPath(Gb(tmp / "x/中/z"), &created), 0);
  EXPECT_EQ(created, 3);
  EXPECT_EQ(fs.CreateFolderPath(Gb(tmp / "x/中/z/"), &created), 0);  // exists: nothing to do
  EXPECT_EQ(created, 0);
  EXPECT_EQ(fs.CreateFolderPath(Gb(tmp / "x/y"), &created), 0);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(test::ModeOf(tmp / "x/中/z") & S_IFMT, 0);
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "x/中/z"));
  test::WriteFile(tmp / "file");
  EXPECT_EQ(fs.CreateFolderPath(Gb(tmp / "file")), ENOTDIR);
  EXPECT_EQ(fs.CreateFolderPath(Gb(tmp / "file/below")), ENOTDIR);

  OpenFolder root = Open(tmp.path()), sub;
  bool made = true;
  EXPECT_EQ(fs.MakeSubFolder(root, "x", sub, &made), 0);  // there already
  EXPECT_FALSE(made);
  EXPECT_EQ(fs.MakeSubFolder(root, "file", sub, &made), ENOTDIR);
  EXPECT_FALSE(made);
  EXPECT_EQ(fs.MakeSubFolder(root, "new", sub, &made), 0);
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
