// The dry run foresees what the disk itself refuses, not only what the names
// say: each tree is planned and then run as "nobody" (permission bits refuse
// root nothing), and the plan must report exactly what the run then met.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string_view>

#include "core/pass.h"
#include "platform/fs_error.h"
#include "private_mounts.h"
#include "recording_sink.h"
#include "temp_tree.h"
#include "test_support.h"
#include "unprivileged.h"

namespace flarnom {
namespace {

using test::Gb;

class DryRunTest : public ::testing::Test {
 protected:
  DryRunTest() {
    options.CheckBox1 = true;  // the name part becomes "zz" + counter
    options.RadioButton1 = true;
    options.Edit4 = Gb("zz");
    list.TickUnlisted();
  }

  // What a walk showed: its failures, then each handled file's labels and word.
  std::string Walk(bool dryRun, const std::string& target) {
    OperationState state;
    test::RecordingSink sink;
    const RunRequest request = test::Request(Gb(src), Gb(target), options, list);
    const RunResult result =
        dryRun ? PlanPass(request, state, sink) : RunPass(request, state, sink);
    std::string shown = result.error ? "error " + EnglishReason(*result.error) + "\n" : "";
    for (const Failure& f : result.failures) {
      shown += std::to_string(static_cast<int>(f.operation)) + " " + f.path + ": " +
               EnglishReason(f.reason) + "\n";
    }
    for (const std::string& call : sink.calls) {
      if (!call.starts_with("step")) shown += call + "\n";
    }
    for (const bool done : sink.done) shown += done ? "done " : "not done ";
    return shown;
  }

  // A plan and then the run of the same tree, as one text a child gives back.
  std::string PlanThenRun(const std::string& target) {
    std::string walks = Walk(true, target);  // first: then the run
    return walks.append(kBetween).append(Walk(false, target));
  }
  // `walks`: a plan, kBetween, then the run. The run did as planned, and the
  // plan foresaw `foreseen`.
  static void ExpectRunAsPlanned(const std::string& walks, const std::string& foreseen) {
    const std::size_t split = walks.find(kBetween);
    ASSERT_NE(split, std::string::npos) << walks;
    const std::string plan = walks.substr(0, split);
    EXPECT_EQ(plan, walks.substr(split + kBetween.size()));
    EXPECT_NE(plan.find(foreseen), std::string::npos) << plan;
  }
  static constexpr std::string_view kBetween = "\n====\n";

  test::TempTree tmp;
  std::string src = tmp / "src", out = tmp / "out";
  RenameOptions options;
  ExtensionList list;
};

TEST_F(DryRunTest, ForeseesWhatTheDiskRefuses) {
  const struct {
    const char* what;
    std::function<void()> prepare;  // as root; src holds a.txt
    std::string target;
    bool earlierRun;       // a run into the target first, as "nobody"
    std::string foreseen;  // a part of what the plan must report
  } cases[] = {
      {"an unreadable source file",
       [&] {
         test::WriteFile(src + "/secret.txt", "S");
         ::chmod((src + "/secret.txt").c_str(), 0);
       },
       out, false, "cannot open it: Permission denied"},
      {"a second pass into the copy of a read-only folder",
       [&] {
         test::WriteFile(src + "/ro/f.txt", "F");
         ::chmod((src + "/ro").c_str(), 0555);
       },
       out, true, "cannot create its copy in " + Gb(out + "/ro") + ": Permission denied"},
      {"a target folder that may not be written",
       [&] {
         test::MakeFolders(out);
         ::chmod(out.c_str(), 0555);
       },
       out, false, "cannot create its copy in " + Gb(out) + ": Permission denied"},
      {"in place, in a folder that may not be written", [&] { ::chmod(src.c_str(), 0555); }, src,
       false, "Permission denied; it keeps its old name"},
      {"in place, in a sub-folder that may not be written",
       [&] {
         test::WriteFile(src + "/ro/b.txt", "B");
         ::chmod((src + "/ro").c_str(), 0555);
       },
       src, false, "Permission denied; it keeps its old name"},
      // Another user's folder that anyone may write: renamed in, and its bits,
      // which only its owner may set, are left as they are.
      {"in place, in a sub-folder of another user's",
       [&] {
         test::WriteFile(src + "/shared/b.txt", "B");
         ::chmod((src + "/shared").c_str(), 0777);
       },
       src, false, "target " + Gb(src + "/shared/zz")},
      // Its bits, which only its owner may set, are left as they are.
      {"a target sub-folder of another user's that anyone may write",
       [&] {
         test::WriteFile(src + "/shared/b.txt", "B");
         test::MakeFolders(out + "/shared");
         ::chmod(out.c_str(), 0777);
         ::chmod((out + "/shared").c_str(), 0777);
       },
       out, false, "target " + Gb(out + "/shared/zz")},
      {"a target below a folder that may not be written",
       [&] {
         test::MakeFolders(tmp / "locked");
         ::chmod((tmp / "locked").c_str(), 0555);
       },
       tmp / "locked/out", false, ": Permission denied"},
      {"a target that is a file", [&] { test::WriteFile(tmp / "file"); }, tmp / "file", false,
       "Not a directory"},
      {"a target below a file", [&] { test::WriteFile(tmp / "file"); }, tmp / "file/out", false,
       "Not a directory"},
      {"a pipe and links that lead nowhere",
       [&] {
         ::mkfifo((src + "/p.txt").c_str(), 0644);
         ::symlink("nowhere", (src + "/broken.txt").c_str());
         ::symlink("loop.txt", (src + "/loop.txt").c_str());
       },
       out, false, "Too many levels of symbolic links"},
      {"a file's new name taken by a later sub-folder",
       [&] {
         test::WriteFile(src + "/README", "R");  // after a.txt: becomes zz2, before the folder
         test::WriteFile(src + "/zz2/x.txt", "X");
       },
       out, false, "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(tmp.path());
    test::MakeFolders(tmp.path());
    ::chmod(tmp.path().c_str(), 0777);
    test::WriteFile(src + "/a.txt", "A");
    ::chmod(src.c_str(), 0777);
    c.prepare();
    const std::string walks = test::RunAsNobody([&] {
      if (c.earlierRun) Walk(false, c.target);
      const auto before = test::TreeContents(tmp.path());
      const std::string plan = Walk(true, c.target);
      const bool unchanged = test::TreeContents(tmp.path()) == before;
      return plan + std::string(kBetween) + Walk(false, c.target) +
             (unchanged ? "" : "\nthe plan changed the tree");
    });
    ExpectRunAsPlanned(walks, c.foreseen);
  }
}

// A target folder that is a folder of the source, through a bind mount in
// the target: the run must neither copy into it nor rename the source's files
// there as files of the target, and the plan says so for the folder and each
// file. Mounted in a child's own mount namespace.
TEST_F(DryRunTest, ASourceFolderReachedThroughTheTargetIsNeverWritten) {
  const struct {
    const char* what;
    const char* mounted;  // the source folder mounted at out/sub
  } cases[] = {{"the folder it mirrors", "/sub"},
               {"the source's top", ""},
               {"a folder below the one it mirrors", "/sub/deeper"},
               {"a sibling walked later", "/zlater"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(tmp.path());
    test::WriteFile(src + "/a.txt", "A");
    test::WriteFile(src + "/sub/b.txt", "B");
    test::WriteFile(src + "/sub/deeper/c.txt", "C");
    test::WriteFile(src + "/zlater/d.txt", "D");
    test::MakeFolders(out + "/sub");
    const auto before = test::TreeContents(src);
    const std::string walks = test::RunInChild(
        [&]() -> std::string {
          if (!test::UsePrivateMounts()) return "<no mount namespace>";
          if (::mount((src + c.mounted).c_str(), (out + "/sub").c_str(), nullptr, MS_BIND,
                      nullptr) != 0) {
            return "<no bind mount>";
          }
          return PlanThenRun(out);
        },
        false);
    if (walks.starts_with("<no")) GTEST_SKIP() << walks;
    ExpectRunAsPlanned(walks, Gb(out + "/sub") + ": not written: the target folder " +
                                  Gb(out + "/sub") + " is a folder of the source");
    EXPECT_NE(walks.find(Gb(src + "/sub/b.txt") + ": not written"), std::string::npos) << walks;
    EXPECT_EQ(test::TreeContents(src), before);
    EXPECT_EQ(test::TreeContents(out), (std::map<std::string, std::string>{{"sub/", "<folder>"},
                                                                           {"zlater/", "<folder>"},
                                                                           {"zlater/zz4.txt", "D"},
                                                                           {"zz1.txt", "A"}}));
  }
}

// Root copying a user's tree follows the user's links only as far as the
// user may read (a link to a secret must not give the user a copy of it);
// root's own links, and what the user may read, are copied as ever. The plan
// foresees each.
TEST_F(DryRunTest, LinksAreReadOnlyAsFarAsTheirOwnerMayRead) {
  ASSERT_EQ(::geteuid(), 0u) << "the tests run as root";
  const std::string secrets = tmp / "secrets";
  test::WriteFile(secrets + "/secret", "S");
  ::chmod((secrets + "/secret").c_str(), 0600);
  test::WriteFile(tmp / "closed/readable", "R");
  ::chmod((tmp / "closed").c_str(), 0700);
  test::WriteFile(tmp / "open", "O");
  const struct {
    const char* name;
    std::string leadsTo;
    uid_t owner;
    const char* outcome;  // the copy's content, or why it was refused
  } links[] = {
      {"users-secret.txt", secrets + "/secret", test::kNobody, "not followed"},
      {"users-hidden.txt", tmp / "closed/readable", test::kNobody, "not followed"},
      {"users-open.txt", tmp / "open", test::kNobody, "O"},
      {"roots-secret.txt", secrets + "/secret", 0, "S"},
  };
  test::MakeFolders(src);
  for (const auto& link : links) {
    const std::string path = src + "/" + link.name;
    ASSERT_EQ(::symlink(link.leadsTo.c_str(), path.c_str()), 0);
    ASSERT_EQ(::lchown(path.c_str(), link.owner, link.owner), 0);
  }
  options.CheckBox1 = false;
  options.CheckBox3 = true;  // upper case: each copy keeps its name otherwise
  options.cb1 = 1;
  const std::string walks = PlanThenRun(out);
  ExpectRunAsPlanned(walks, FsReason(kLinkOwnerCannotRead));
  for (const auto& link : links) {
    SCOPED_TRACE(link.name);
    std::string upper = link.name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const bool refused = std::string_view(link.outcome) == "not followed";
    EXPECT_EQ(test::Exists(out + "/" + upper), !refused);
    EXPECT_EQ(refused ? "" : test::ReadFile(out + "/" + upper), refused ? "" : link.outcome);
    const std::string failure =
        Gb(src + "/" + link.name) + ": cannot open it: " + FsReason(kLinkOwnerCannotRead);
    EXPECT_EQ(walks.find(failure) != std::string::npos, refused) << walks;
  }
}

// Root may read any file where the kernel's common permission check applies,
// so the plan does not ask about each file then; without that capability it
// must, also as root. Either way the plan says what the run then does.
TEST_F(DryRunTest, ForeseesReadingAsTheCapabilitiesAllow) {
  ASSERT_EQ(::geteuid(), 0u) << "the tests run as root";
  const struct {
    const char* what;
    bool dropOverrides;
    const char* foreseen;  // a part of what the plan must report
  } cases[] = {
      {"root", false, "done done "},  // a.txt, secret.txt
      {"root without the permission overrides", true, "cannot open it: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(tmp.path());
    test::WriteFile(src + "/a.txt", "A");
    test::WriteFile(src + "/secret.txt", "S");
    ::chmod((src + "/secret.txt").c_str(), 0);
    const std::string walks = test::RunInChild(
        [&]() -> std::string {
          if (c.dropOverrides && !test::DropFilePermissionOverrides()) return "<not dropped>";
          return PlanThenRun(out);
        },
        false);
    ExpectRunAsPlanned(walks, c.foreseen);
  }
}

// Where root's power to read any file does not reach: a mount that maps ids,
// which leaves another user's file to its permission bits, and a file of
// such a mount put over an entry of an ordinary folder. Mounted in a child's
// own mount namespace.
TEST_F(DryRunTest, ForeseesReadingWhereRootsOverrideDoesNotReach) {
  if (!test::kChildrenCanMakeUserNamespaces) GTEST_SKIP() << "no user namespace in a child here";
  ASSERT_EQ(::geteuid(), 0u) << "the tests run as root";
  const std::string fs = tmp / "fs", view = tmp / "view", plain = tmp / "plain";
  const std::string walks = test::RunInChild(
      [&]() -> std::string {
        if (!test::UsePrivateMounts()) return "<no mount namespace>";
        test::MakeFolders(fs);
        test::MakeFolders(view);
        if (::mount("tmpfs", fs.c_str(), "tmpfs", 0, nullptr) != 0) return "<no tmpfs>";
        test::WriteFile(fs + "/src/a.txt", "A");
        test::WriteFile(fs + "/src/b.txt", "B");
        if (::chown((fs + "/src/b.txt").c_str(), 1000, 1000) != 0 ||
            ::chmod((fs + "/src/b.txt").c_str(), 0600) != 0 ||
            !test::MountIdMapped(fs, view, "0 0 1000")) {
          return "<no id-mapped mount>";
        }
        test::WriteFile(plain + "/a.txt", "A");
        test::WriteFile(plain + "/b.txt", "");
        if (::mount((view + "/src/b.txt").c_str(), (plain + "/b.txt").c_str(), nullptr, MS_BIND,
                    nullptr) != 0) {
          return "<no file mount>";
        }
        std::string shown;
        for (const std::string& source : {view + "/src", plain}) {
          src = source;
          shown += PlanThenRun(out + source) + "\n####\n";
        }
        return shown;
      },
      false);
  std::size_t start = 0;
  for (const char* source : {"the id-mapped mount", "the file mounted over an entry"}) {
    SCOPED_TRACE(source);
    const std::size_t end = walks.find("\n####\n", start);
    ASSERT_NE(end, std::string::npos) << walks;
    ExpectRunAsPlanned(walks.substr(start, end - start),
                       "b.txt: cannot open it: Permission denied");
    start = end + 6;
  }
}

}  // namespace
}  // namespace flarnom
