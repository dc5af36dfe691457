// flarnom-cli's undo and runs commands, and a run killed midway taken back
// by its journal, run as separate processes on real folders.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "cli_fixture.h"
#include "history/journal_decode.h"
#include "temp_tree.h"

namespace flarnom {
namespace {

class CliUndoTest : public CliTest {
 protected:
  // The journal files, oldest first.
  std::vector<std::string> Journals() const {
    std::set<std::string> names;
    if (test::Exists(runs)) {
      for (const auto& entry : std::filesystem::directory_iterator(runs)) {
        names.insert(entry.path().string());
      }
    }
    return {names.begin(), names.end()};
  }

  std::string runs = state + "/flarnom/runs";
};

TEST_F(CliUndoTest, RunsListsTheRunAndUndoTakesItBackOnce) {
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(src + "/sub/b.txt", "B");
  ASSERT_EQ(Cli({"run", "-q", "--format", "1", src, out}).exitCode, 0);
  CliResult listed = Cli({"runs"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find("copy  2 files  not undone  " + src + " -> " + out), std::string::npos)
      << listed.out;

  CliResult undone = Cli({"undo"});
  EXPECT_EQ(undone.exitCode, 0) << undone.err;
  EXPECT_NE(undone.out.find("deleted copy: " + out + "/sub/B.TXT\n"), std::string::npos)
      << undone.out;
  EXPECT_NE(undone.out.find("reversed: 4, not reversed: 0"), std::string::npos) << undone.out;
  EXPECT_FALSE(test::Exists(out));
  listed = Cli({"runs"});
  EXPECT_NE(listed.out.find("2 files  undone  "), std::string::npos) << listed.out;

  const CliResult again = Cli({"undo"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("no run to undo"), std::string::npos) << again.err;
  const std::string runJournal = Journals().front();
  const CliResult named = Cli({"undo", runJournal});
  EXPECT_EQ(named.exitCode, 1);
  EXPECT_NE(named.err.find("was undone already"), std::string::npos) << named.err;
}

TEST_F(CliUndoTest, WhatCannotBeUndoneGoesToStderrAndExitsWithOne) {
  test::WriteFile(src + "/a.txt", "A");
  ASSERT_EQ(Cli({"run", "-q", "--name-mode", "replace", "--name", "n", src, src}).exitCode, 0);
  test::WriteFile(src + "/a.txt", "new");
  const CliResult undone = Cli({"undo"});
  EXPECT_EQ(undone.exitCode, 1);
  EXPECT_NE(
      undone.err.find("not renamed back: " + src + "/n1.txt: the old name \"a.txt\" is taken"),
      std::string::npos)
      << undone.err;
  EXPECT_EQ(test::ReadFile(src + "/n1.txt"), "A");
}

TEST_F(CliUndoTest, AJournalThatIsNotOursIsRefusedWithItsReason) {
  test::WriteFile(src + "/a.txt", "A");
  ASSERT_EQ(Cli({"run", "-q", "--format", "1", src, out}).exitCode, 0);
  const std::string journal = Journals().front();
  std::string text = test::ReadFile(journal);
  text.insert(text.find("\"path\":\"") + 8, "../");
  test::WriteFile(journal, text);
  const CliResult undone = Cli({"undo", journal});
  EXPECT_EQ(undone.exitCode, 1);
  EXPECT_NE(undone.err.find("is damaged or is not a journal of this program (line 2: \"path\" "
                            "is not a path below the target folder); nothing was undone"),
            std::string::npos)
      << undone.err;
  EXPECT_TRUE(test::Exists(out + "/A.TXT"));
  const CliResult listed = Cli({"runs"});
  EXPECT_NE(listed.out.find("damaged"), std::string::npos) << listed.out;
}

// A run killed at any moment can be taken back as far as its journal was
// written: every copy it journaled goes, and the rest stays as the kill left it.
// The journal keeps the target's path as the disk holds it, bytes that are not
// UTF-8 and all, and undo finds the folder by those bytes.
TEST_F(CliUndoTest, ARunBelowAFolderWhoseNameIsNotUtf8IsUndone) {
  workingFolder = tmp / "\xff\xfe";
  test::WriteFile(workingFolder + "/src/a.txt", "A");
  const CliResult run = Cli({"run", "-q", "--format", "1", "src", "out"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(test::ReadFile(workingFolder + "/out/A.TXT"), "A");
  const CliResult undone = Cli({"undo", "-q"});
  EXPECT_EQ(undone.exitCode, 0) << undone.err;
  EXPECT_FALSE(test::Exists(workingFolder + "/out"));
  EXPECT_EQ(test::ReadFile(workingFolder + "/src/a.txt"), "A");
}

TEST_F(CliUndoTest, ARunKilledMidwayIsUndoneUpToItsLastFlush) {
  constexpr int kFiles = 6000;
  for (int i = 0; i < kFiles; ++i) {
    test::WriteFile(src + "/d" + std::to_string(i % 40) + "/f" + std::to_string(i) + ".txt",
                    std::to_string(i));
  }
  const pid_t run = Start({"run", "-q", "--format", "1", src, out});
  // Killed once the journal holds some records, long before the run could end.
  std::string journal;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < giveUp) {
    const auto names = Journals();
    const std::string text = names.empty() ? std::string() : test::ReadFile(names.back());
    if (std::count(text.begin(), text.end(), '\n') > 20) {
      journal = names.back();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(run, SIGKILL);
  ASSERT_EQ(Wait(run).exitCode, -1);
  ASSERT_FALSE(journal.empty()) << "the journal was never written";

  Journal read;
  const std::string text = test::ReadFile(journal);
  ASSERT_FALSE(DecodeJournal(text, read)) << *DecodeJournal(text, read);
  ASSERT_FALSE(read.end) << "the run ended before it was killed";
  std::set<std::string> journaled;
  for (const JournalRecord& record : read.records) {
    if (record.type == RecordType::Copy) journaled.insert(record.path);
  }
  std::set<std::string> left;  // the files the kill left
  for (const auto& [path, content] : test::TreeContents(out)) {
    if (path.back() != '/') left.insert(path);
  }
  ASSERT_FALSE(journaled.empty());
  ASSERT_LT(left.size(), static_cast<std::size_t>(kFiles));

  // What the run did after its last journal write cannot be taken back: said, and exit 1.
  const CliResult undone = Cli({"undo", "-q"});
  EXPECT_EQ(undone.exitCode, 1) << undone.err;
  EXPECT_NE(undone.err.find("the run was cut short"), std::string::npos) << undone.err;
  EXPECT_EQ(undone.err.find("files the run did not make;"), std::string::npos) << undone.err;
  std::set<std::string> expected;
  for (const std::string& path : left) {
    if (!journaled.count(path)) expected.insert(path);
  }
  std::set<std::string> after;
  if (test::Exists(out)) {
    for (const auto& [path, content] : test::TreeContents(out)) {
      if (path.back() != '/') after.insert(path);
    }
  }
  EXPECT_EQ(after, expected);
  for (const std::string& path : journaled) EXPECT_FALSE(left.count(path) && after.count(path));
}

}  // namespace
}  // namespace flarnom
