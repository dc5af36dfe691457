/*
 * Checks what loading a settings file hands to its receiver, and in which order. A
 * SettingsRecorder turns each call into one line of text, and the tests compare either the whole
 * sequence or the lines that start with a given prefix. Order is part of the result, because a
 * value handed over later can override the effect of an earlier one. Most tests parse text in
 * memory with LoadSettingsFrom; the last two go through LoadSettings and real files, where a file
 * that is refused must give the same calls as an empty one.
 */
#include "settings/load_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "settings/settings_layout.h"
#include "settings_recorder.h"
#include "test_files.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;
using test::SettingsRecorder;
using Calls = std::vector<std::string>;

// Neither folder ends in a slash, so the "/" at the end of the default source and root, and the
// one before "tester", must come from the loader.
const SettingsDefaults kDefaults = {"/opt/flarnom", "/home/u"};

// The full sequence for a file without usable keys. Both lists are cleared even when no entries
// follow, so entries from before cannot linger in the receiver, and "kept" closes the sequence.
Calls DefaultCalls() {
  return {"source /opt/flarnom/",
          "root /opt/flarnom/",
          "target /home/u/tester",
          "check1 1",
          "check2 1",
          "check3 0",
          "radio1 0",
          "radio2 1",
          "radio3 0",
          "radio4 0",
          "radio5 1",
          "radio6 0",
          "radio7 0",
          "radio8 0",
          "sample " + Gb("hi,您好I am Zorvik.Net"),
          "clear source",
          "clear target",
          "kept"};
}

Calls Load(std::string content) {
  SettingsRecorder recorder;
  LoadSettingsFrom(ProfileFile(std::move(content)), kDefaults, recorder);
  return recorder.calls;
}

TEST(LoadSettings, WithoutKeysEveryValueIsItsDefaultInKeyOrder) {
  EXPECT_EQ(Load(""), DefaultCalls());
  // The yuan key here belongs to [other], and the two known sections are empty, so nothing may be
  // picked up.
  EXPECT_EQ(Load("[other]\nyuan=x\n[LASTPATH]\n[xuanxiang]\n"), DefaultCalls());
}

TEST(LoadSettings, FolderDefaultsEndInOneSeparator) {
  SettingsRecorder recorder;
  LoadSettingsFrom(ProfileFile(), {"/opt/", "/root/"}, recorder);
  // The blank in the prefix matters: "source" alone would also match the "source+" lines of list
  // entries.
  EXPECT_EQ(recorder.Only("source ")[0], "source /opt/");
  EXPECT_EQ(recorder.Only("target ")[0], "target /root/tester");
}

// The file runs against the expected order throughout: sections reversed, rdbtn8 before rdbtn7,
// entry 1 before entry 0. The calls must follow the loader's own order, not the file's.
// MUBIAOCOUNT also shows that keys match whatever their case.
TEST(LoadSettings, EveryKeyIsHandedOverInKeyOrder) {
  // Written in another order, with the file's own spelling of keys.
  const std::string file =
      Gb("[zifu]\r\nyulanshi=样本.txt\r\n"
         "[xuanxiang]\r\nrdbtn8=1\r\nrdbtn7=1\r\nchkbox3=0\r\nchkbox2=0\r\nchkbox1=1\r\n"
         "rdbtn1=0\r\nrdbtn2=0\r\nrdbtn3=0\r\nrdbtn4=0\r\nrdbtn5=0\r\nrdbtn6=0\r\n"
         "[lastpath]\r\nMUBIAOCOUNT=1\r\n0.mubiaopath=/目标\r\nyuan=/源/\r\nshroot=/选/\r\n"
         "mubiao=/目标\r\nyuancount=2\r\n1.yuanpath=/b\r\n0.yuanpath=/a\r\n");
  // radio2 and radio5 are 1 by default, so their 0 here shows that an explicit 0 is honoured and
  // that no default is ticked again when a whole group is off.
  const Calls expected = {"source " + Gb("/源/"),
                          "root " + Gb("/选/"),
                          "target " + Gb("/目标"),
                          "check1 1",
                          "check2 0",
                          "check3 0",
                          "radio1 0",
                          "radio2 0",
                          "radio3 0",
                          "radio4 0",
                          "radio5 0",
                          "radio6 0",
                          "radio7 1",
                          "radio8 1",
                          "sample " + Gb("样本.txt"),
                          "clear source",
                          "source+ /a",
                          "source+ /b",
                          "clear target",
                          "target+ " + Gb("/目标"),
                          "kept"};
  EXPECT_EQ(Load(file), expected);
}

TEST(LoadSettings, ValuesAsTheFileGivesThem) {
  struct Row {
    const char* what;
    std::string file;
    std::string only;  // the calls looked at
    Calls expected;
  };
  // A row sets only the keys it is about, so other calls with the same prefix show defaults, such
  // as radio5 1 in the first row. Counts are read as numbers first: 0x2 gives 2 and takes entries
  // 0 and 1, while '$1' loses its blanks and quotes and gives 1. A count only limits which indexes
  // are taken; it does not promise that they exist, so gaps and blank entries produce no call.
  const Row table[] = {
      {"two true keys in the name group: the window keeps the last ticked",
       "[xuanxiang]\nrdbtn1=1\nrdbtn2=0\nrdbtn3=1\nrdbtn7=0\n",
       "radio",
       {"radio1 1", "radio2 0", "radio3 1", "radio4 0", "radio5 1", "radio6 0", "radio7 0",
        "radio8 0"}},
      {"every extension key false",
       "[xuanxiang]\nrdbtn4=0\nrdbtn5=0\nrdbtn6=0\nrdbtn8=0\n",
       "radio",
       {"radio1 0", "radio2 1", "radio3 0", "radio4 0", "radio5 0", "radio6 0", "radio7 0",
        "radio8 0"}},
      {"chkbox3 with chkbox1: chkbox3 comes last, so its handler decides",
       "[xuanxiang]\nchkbox3=1\nchkbox1=1\n",
       "check",
       {"check1 1", "check2 1", "check3 1"}},
      {"words and numbers as booleans",
       "[xuanxiang]\nchkbox1=true\nchkbox2=2\nchkbox3=yes\n",
       "check",
       {"check1 1", "check2 1", "check3 0"}},
      {"a count with missing entry keys: only the entries there",
       "[lastpath]\nyuancount=3\n0.yuanpath=/a\n",
       "source+",
       {"source+ /a"}},
      {"empty entries are dropped",
       "[lastpath]\nyuancount=4\n0.yuanpath=/a\n1.yuanpath=\n2.yuanpath=  \n3.yuanpath=/c\n",
       "source+",
       {"source+ /a", "source+ /c"}},
      {"a count that is a word", "[lastpath]\nyuancount=three\n0.yuanpath=/a\n", "source+", {}},
      {"a negative count", "[lastpath]\nyuancount=-1\n0.yuanpath=/a\n", "source+", {}},
      {"a hexadecimal count",
       "[lastpath]\nyuancount=0x2\n0.yuanpath=/a\n1.yuanpath=/b\n2.yuanpath=/c\n",
       "source+",
       {"source+ /a", "source+ /b"}},
      {"a quoted count with blanks",
       "[lastpath]\nyuancount= '$1' \n0.yuanpath=/a\n",
       "source+",
       {"source+ /a"}},
      {"stale entries beyond the count",
       "[lastpath]\nyuancount=1\n0.yuanpath=/a\n1.yuanpath=/stale\n",
       "source+",
       {"source+ /a"}},
      {"entry keys are plain decimal numbers",
       "[lastpath]\nyuancount=2\n00.yuanpath=/zero\n+1.yuanpath=/one\n",
       "source+",
       {}},
      {"target entries with their own suffix",
       "[lastpath]\nmubiaocount=2\n0.MubiaoPath=/t\n1.yuanpath=/s\n",
       "target+",
       {"target+ /t"}},
      {"an empty sample", "[zifu]\nyulanshi=\n", "sample", {"sample "}},
      {"an empty picker folder", "[lastpath]\nshroot=\n", "root", {"root "}},
      {"a quoted folder keeps its blanks",
       "[lastpath]\nyuan=\" /a b/ \"\n",
       "source",
       {"source  /a b/ "}},
  };
  for (const Row& row : table) {
    SettingsRecorder recorder;
    LoadSettingsFrom(ProfileFile(row.file), kDefaults, recorder);
    EXPECT_EQ(recorder.Only(row.only), row.expected) << row.what;
  }
}

// Looking up every index below 2147483647 would show as a test that hardly ends, not as a failed
// comparison. The entries found, 0 and 7, must still come in index order.
TEST(LoadSettings, AHugeCountCostsOnlyTheEntriesThatExist) {
  SettingsRecorder recorder;
  LoadSettingsFrom(
      ProfileFile("[lastpath]\nmubiaocount=2147483647\n0.mubiaopath=/t\n7.mubiaopath=/u\n"),
      kDefaults, recorder);
  EXPECT_EQ(recorder.Only("target+"), (Calls{"target+ /t", "target+ /u"}));
}

TEST(LoadSettings, FilesThatCannotBeReadGiveTheDefaults) {
  test::TempFolder folder;
  // The file exceeds the limit by the length of its first two lines. Those lines are valid, so a
  // loader that read just the start and cut the rest would report /x instead of the default.
  test::WriteBytes(folder / "oversized.ini",
                   "[lastpath]\nyuan=/x\n" + std::string(settings_layout::kMaxFileBytes, '\n'));
  std::filesystem::create_directory(folder / "folder.ini");
  test::WriteBytes(folder / "sparse.ini", "");
  // Growing the file by resizing gives it a length of 100 MiB without writing that much data.
  std::filesystem::resize_file(folder / "sparse.ini", 100u << 20);
  // Settings of another user's choosing: a link, or a file of theirs.
  test::WriteBytes(folder / "planted.txt", "[lastpath]\nyuan=/planted\n");
  // The link target is relative and so resolves inside the temporary folder. It holds a valid
  // yuan, which makes following the link visible as /planted.
  std::filesystem::create_symlink("planted.txt", folder / "link.ini");
  test::WriteBytes(folder / "theirs.ini", "[lastpath]\nyuan=/theirs\n");
  // Giving a file to another owner needs root rights on Linux; without them the assertion ends the
  // test here, before any file is loaded.
  ASSERT_EQ(::chown((folder / "theirs.ini").c_str(), 65534, 65534), 0);
  for (const char* name :
       {"missing.ini", "oversized.ini", "folder.ini", "sparse.ini", "link.ini", "theirs.ini"}) {
    SettingsRecorder recorder;
    LoadSettings(folder / name, kDefaults, recorder);
    EXPECT_EQ(recorder.calls, DefaultCalls()) << name;
  }
}

TEST(LoadSettings, ReadsTheFileAtAPathInTheInternalCodePage) {
  test::TempFolder folder;
  const std::string name = "设置.ini";  // UTF-8 on disk
  test::WriteBytes(folder / name, Gb("[lastpath]\r\nyuan=/照片/\r\n"));
  SettingsRecorder recorder;
  // The path is passed in GB encoding while the name on disk is UTF-8, so the file is found only
  // if LoadSettings converts the path. The contents stay in GB encoding, and so does the folder
  // handed over.
  LoadSettings(Gb(folder / name), kDefaults, recorder);
  EXPECT_EQ(recorder.Only("source ")[0], "source " + Gb("/照片/"));
}

}  // namespace
}  // namespace flarnom
