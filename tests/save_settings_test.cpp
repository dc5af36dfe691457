/*
 * Checks how window settings are written to an ini file, both as text built in memory and as a
 * file replaced on disk. SaveSettingsInto is given a parsed ProfileFile and its resulting text is
 * compared whole, so the order of keys, their spelling and the lines that must survive are all
 * pinned. SaveSettings is given a path and returns an error text, or nullopt on success. The disk
 * tests therefore look at that result together with the file's bytes and the folder's listing,
 * which would show a leftover working file.
 */
#include "settings/save_settings.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "settings/load_settings.h"
#include "settings/settings_layout.h"
#include "settings_recorder.h"
#include "test_files.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Fixture;
using test::Gb;

// Sorted because directory_iterator gives entries in no set order, while the callers compare whole
// lists. Sub-folders are named but not entered.
std::vector<std::string> FolderListing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Settings with the given folders and ticks, in key order.
WindowSettings Settings(std::string source, std::string root, std::string target,
                        std::array<bool, 3> checks, std::array<bool, 8> radios) {
  // Both histories and every field not set below keep their start values, so a test that wants
  // history entries adds them afterwards.
  WindowSettings settings;
  settings.sourceText = std::move(source);
  settings.browseRoot = std::move(root);
  settings.targetText = std::move(target);
  std::copy(checks.begin(), checks.end(), settings.checkBoxes.begin());
  std::copy(radios.begin(), radios.end(), settings.radioButtons.begin());
  return settings;
}

// The program's own section as a save writes it for choices left at their start values.
const std::string kKeptDefaults =
    "[flarnom]\r\nEdit4=\"txt\"\r\nEdit5=\"txt\"\r\nEdit7=\"am\"\r\nEdit8=\"was\"\r\n"
    "Edit9=\"et\"\r\nEdit10=\"am\"\r\nse1=1\r\ncb1=-1\r\npinyinSeparator=\"\"\r\npinyinCase="
    "0\r\nfixEncoding=\"GB18030\"\r\nlistSource=\"\"\r\n"
    "untickedCount=0\r\n";

TEST(SaveSettings, AFileWrittenFromNothingHoldsTheKeysInOrder) {
  WindowSettings settings =
      Settings(Gb("/home/u/照片/"), "/home/u/", "/home/u/tester", {true, false, false},
               {false, false, true, false, false, false, false, true});
  settings.sampleName = Gb("hi,您好I am Zorvik.Net");
  settings.sourceHistory = {Gb("/home/u/照片"), "/data"};
  settings.targetHistory = {"/home/u/tester"};

  test::TempFolder folder;
  const std::string path = folder / "config/flarnom/flarnom.ini";  // folders made as needed
  EXPECT_EQ(SaveSettings(path, settings), std::nullopt);
  EXPECT_EQ(test::ReadBytes(path), Fixture("settings_written_from_nothing.ini"));
}

TEST(SaveSettings, KeepsWhatItDoesNotWrite) {
  ProfileFile file(Fixture("settings_with_extras.ini"));
  // Format mode: the window unticked the first two check boxes.
  WindowSettings settings = Settings("/new/", "/picked/", "/t", {false, false, true},
                                     {false, false, true, false, true, false, false, false});
  // One history entry gives yuancount=1, yet the expected text still holds 1.yuanpath=/stale:
  // entries past the count stay in the file and only the count rules them out.
  settings.sampleName = "s";
  settings.sourceHistory = {"/new"};
  SaveSettingsInto(file, settings);
  EXPECT_EQ(test::Utf8(file.Text()),
            "; Flarnom settings\r\n"
            "[lastpath]\r\nyuan=/new/\r\nshroot=/picked/\r\nyuancount=1\r\n0.yuanpath=/new\r\n"
            "1.yuanpath=/stale\r\nwindow=100,200\r\nmubiao=/t\r\nmubiaocount=0\r\n"
            "\r\n"
            "[xuanxiang]\r\nchkbox1=0\r\nchkbox3=1\r\nrdbtn1=0\r\nrdbtn3=1\r\nchkbox2=0\r\n"
            "rdbtn2=0\r\nrdbtn4=0\r\nrdbtn5=1\r\nrdbtn6=0\r\nrdbtn7=0\r\nrdbtn8=0\r\n"
            "[mine]\r\nnote=不要动\r\n"
            "[zifu]\r\nyulanshi=s\r\n" +
                kKeptDefaults);
}

TEST(SaveSettings, ARunThatChangesNothingRewritesEveryKey) {
  // The odd spellings are input for the rewrite: the spaces and quotes around "/a b/" go, ''
  // becomes an empty value, and the section and key keep their own capitals because names match
  // regardless of case.
  const std::string original =
      "[LastPath]\r\nYuan = \"/a b/\" \r\nyuancount=$2\r\n0.yuanpath=/x\r\n[zifu]\r\n"
      "yulanshi=''\r\n";
  test::SettingsSnapshot loaded;
  // The two folders passed here fill in what the file lacks: "/p/" comes back as shroot=/p/ and
  // "/h" as mubiao=/h/tester. Both keys land at the end of the existing [LastPath] section, not in
  // a second one.
  LoadSettingsFrom(ProfileFile(original), {"/p/", "/h"}, loaded);
  ProfileFile file(original);
  SaveSettingsInto(file, loaded.settings);
  // The history's count covers the one entry the file holds.
  EXPECT_EQ(file.Text(),
            "[LastPath]\r\nYuan=/a b/\r\nyuancount=1\r\n0.yuanpath=/x\r\nshroot=/p/\r\n"
            "mubiao=/h/tester\r\nmubiaocount=0\r\n[zifu]\r\nyulanshi=\r\n"
            "[xuanxiang]\r\nchkbox1=1\r\nchkbox2=1\r\nchkbox3=0\r\nrdbtn1=0\r\nrdbtn2=1\r\n"
            "rdbtn3=0\r\nrdbtn4=0\r\nrdbtn5=1\r\nrdbtn6=0\r\nrdbtn7=0\r\nrdbtn8=0\r\n" +
                kKeptDefaults);
}

TEST(SaveSettings, ReplacesAnOldFileWhole) {
  test::TempFolder folder;
  const std::string path = folder / "flarnom.ini";
  test::WriteBytes(path, Fixture("settings_with_extras.ini"));
  ::chmod(path.c_str(), 0640);
  WindowSettings settings;
  settings.sourceHistory = {"/only"};
  EXPECT_EQ(SaveSettings(path, settings), std::nullopt);

  // Reading the file back shows the history as a user would get it: one source entry, whatever the
  // old file listed.
  test::SettingsRecorder reloaded;
  LoadSettings(path, {}, reloaded);
  EXPECT_EQ(reloaded.Only("source+"), std::vector<std::string>{"source+ /only"});
  EXPECT_NE(test::ReadBytes(path).find(Gb("note=不要动")), std::string::npos);
  // The replaced file must keep the mode set above, or a save would change who can read the
  // settings.
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(FolderListing(folder.path()), std::vector<std::string>{"flarnom.ini"});
}

// Runs SaveSettings as a user who may read the folder but not write in it.
// Permission bits do not stop root, so as root the save runs in a child
// process that has given up root for the "nobody" user and group.
std::optional<std::string> SaveWithoutWriteAccess(const std::filesystem::path& folder,
                                                  const std::string& path,
                                                  const WindowSettings& settings) {
  // An ordinary user is stopped by the folder's mode alone, so no child is needed.
  if (::geteuid() != 0) {
    std::filesystem::permissions(folder, std::filesystem::perms(0555));
    return SaveSettings(path, settings);
  }
  // Mode 0755 lets the child enter and read the folder but leaves writing to its owner, root.
  std::filesystem::permissions(folder, std::filesystem::perms(0755));
  int channel[2];
  // Setup failures come back as texts that differ from the expected message, so the caller's
  // comparison fails instead of passing by accident.
  if (::pipe(channel) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const gid_t nobody = 65534;
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
      ::_exit(2);
    }
    const std::optional<std::string> error = SaveSettings(path, settings);
    // The leading "E" tells an error from success even if the error text were empty; "saved"
    // starts with another letter.
    const std::string report = error ? "E" + *error : "saved";
    const bool sent =
        ::write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(channel[1]);
  // The parent has closed its own write end by now, otherwise the loop below would never see end
  // of file. Reading comes before waitpid so that a child with a full pipe cannot block forever.
  std::string report;
  char buffer[256];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Covers a signal as well as the child's exit codes 2 (root not given up) and 3 (report not
  // fully sent).
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  if (!report.starts_with('E')) return std::nullopt;
  return report.substr(1);
}

TEST(SaveSettings, AFolderThatCannotBeWrittenKeepsTheOldFile) {
  test::TempFolder folder;
  const std::string path = folder / "flarnom.ini";
  const std::string old = Fixture("settings_with_extras.ini");
  test::WriteBytes(path, old);
  ::chmod(path.c_str(), 0644);

  // For an ordinary user the old file itself is still writable, so the expected error shows that
  // saving depends on writing in the folder, not on overwriting the file in place.
  EXPECT_EQ(SaveWithoutWriteAccess(folder.path(), path, WindowSettings{}),
            "Unable to write to " + path + ".");
  EXPECT_EQ(test::ReadBytes(path), old);
  EXPECT_EQ(FolderListing(folder.path()), std::vector<std::string>{"flarnom.ini"});
}

TEST(SaveSettings, WhatCannotBeSafelyReplacedIsLeftAlone) {
  test::TempFolder folder;
  test::WriteBytes(folder / "file", "not a folder");
  std::filesystem::create_directory(folder / "folder.ini");
  test::WriteBytes(folder / "folder.ini/keep", "kept");
  // The two lines before the filler push the size past kMaxFileBytes.
  const std::string oversized =
      "[lastpath]\r\nyuan=/x\r\n" + std::string(settings_layout::kMaxFileBytes, ';');
  test::WriteBytes(folder / "oversized.ini", oversized);
  // In a folder others may write, another user plants a link to the user's
  // own file, or a settings file of their own.
  test::WriteBytes(folder / "victim.txt", "the user's own file");
  std::filesystem::create_symlink("victim.txt", folder / "link.ini");
  // lchown changes the owner of the link itself, where chown would follow it to victim.txt. Giving
  // files to another user takes root.
  ASSERT_EQ(::lchown((folder / "link.ini").c_str(), 65534, 65534), 0);
  test::WriteBytes(folder / "theirs.ini", "[lastpath]\r\nyuan=/theirs\r\n");
  ASSERT_EQ(::chown((folder / "theirs.ini").c_str(), 65534, 65534), 0);
  const auto listing = FolderListing(folder.path());

  for (const std::string& path :
       {folder / "file/flarnom.ini", folder / "folder.ini", folder / "oversized.ini",
        folder / "\x81", folder / "link.ini", folder / "theirs.ini"}) {
    EXPECT_EQ(SaveSettings(path, WindowSettings{}), "Unable to write to " + path + ".") << path;
  }
  EXPECT_EQ(FolderListing(folder.path()), listing);
  // Both halves are needed: renaming over the link would turn it into a plain file, and writing
  // through it would change victim.txt.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ini"));
  EXPECT_EQ(test::ReadBytes(folder / "victim.txt"), "the user's own file");
  EXPECT_EQ(test::ReadBytes(folder / "theirs.ini"), "[lastpath]\r\nyuan=/theirs\r\n");
  EXPECT_EQ(test::ReadBytes(folder / "file"), "not a folder");
  EXPECT_EQ(test::ReadBytes(folder / "folder.ini/keep"), "kept");
  EXPECT_EQ(test::ReadBytes(folder / "oversized.ini"), oversized);
}

}  // namespace
}  // namespace flarnom
