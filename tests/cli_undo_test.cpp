// flarnom-cli's undo and runs commands, and a run killed midway taken back
// by its journal, run as separate processes on real folders.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <regex>
#include <set>
#include <thread>

#include "cli_fixture.h"
#include "history/journal_decode.h"
#include "platform/failure_injector.h"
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

  // flarnom-cli unable to write a file past `maxBytes` bytes, as on a full disk.
  CliResult CliWritingAtMost(rlim_t maxBytes, std::vector<std::string> args) {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return {};
    const auto oldAction = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit low = limit;
    low.rlim_cur = maxBytes;
    ::setrlimit(RLIMIT_FSIZE, &low);
    const pid_t child = Start(std::move(args));
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, oldAction);
    return Wait(child);
  }

  // flarnom-cli on a terminal of its own, which types `typed`: its exit code
  // and all it wrote there.
  CliResult CliOnTerminal(std::vector<std::string> args, const std::string& typed) {
    args.insert(args.begin(), FLARNOM_CLI_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
      ::setenv("XDG_STATE_HOME", state.c_str(), 1);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    CliResult result;
    if (child < 0) return result;
    if (::write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
      return result;
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
      result.err.append(buffer, n);
    ::close(terminal);
    result.exitCode = test::WaitForExit(child);
    return result;
  }

  std::string runs = state + "/flarnom/runs";
};

// Turns a journal's file name back in time, as a clock set back names a journal.
std::string NamedInThePast(const std::string& path) {
  return std::regex_replace(path, std::regex("[0-9]{8}(-[0-9]{6}-[0-9]{6})"), "19990101$1",
                            std::regex_constants::format_first_only);
}

TEST_F(CliUndoTest, RunsListsTheRunAndUndoTakesItBackOnce) {
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(src + "/sub/b.txt", "B");
  ASSERT_EQ(Cli({"run", "-q", "--format", "1", src, out}).exitCode, 0);
  CliResult listed = Cli({"runs"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find("copy  2 files  not undone  " + src + " -> " + out), std::string::npos)
      << listed.out;

  CliResult undone = Cli({"undo", "--yes"});
  EXPECT_EQ(undone.exitCode, 0) << undone.err;
  EXPECT_NE(undone.out.find("deleted copy: " + out + "/sub/B.TXT\n"), std::string::npos)
      << undone.out;
  EXPECT_NE(undone.out.find("reversed: 4, not reversed: 0"), std::string::npos) << undone.out;
  EXPECT_FALSE(test::Exists(out));
  listed = Cli({"runs"});
  EXPECT_NE(listed.out.find("2 files  undone  "), std::string::npos) << listed.out;

  const CliResult again = Cli({"undo", "--yes"});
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
  const CliResult undone = Cli({"undo", "--yes"});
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
  // Line 2 says the run copies into the top folder; line 3 is the copy's.
  EXPECT_NE(undone.err.find("is damaged or is not a journal of this program (line 3: \"path\" "
                            "is not a path below the target folder); nothing was undone"),
            std::string::npos)
      << undone.err;
  EXPECT_TRUE(test::Exists(out + "/A.TXT"));
  const CliResult listed = Cli({"runs"});
  EXPECT_NE(listed.out.find("damaged"), std::string::npos) << listed.out;
}

// A bare undo takes back the newest run by the journals' own count, and never
// an earlier run in its stead without a word: not when the newest run's
// journal could not be written, nor when the folder of journals belongs to
// another user, who could swap their names. A clock set back and a target
// path holding ".." change nothing.
TEST_F(CliUndoTest, ABareUndoTakesBackTheNewestRunOrRefuses) {
  test::WriteFile(src + "/a.txt", "A");
  const std::string first = tmp / "first", second = tmp / "second";
  const auto swapNewestTwo = [&] {
    const std::vector<std::string> names = Journals();
    ASSERT_EQ(names.size(), 2u);
    std::filesystem::rename(names[0], runs + "/swap");
    std::filesystem::rename(names[1], names[0]);
    std::filesystem::rename(runs + "/swap", names[1]);
  };
  const struct {
    const char* label;
    std::string secondTarget;  // as the second run is given it
    rlim_t writable;           // bytes the second run may write into a file
    std::function<void()> after;
    const char* err;  // what the undo says on stderr
    bool secondUndone;
  } cases[] = {
      {"two runs", second, RLIM_INFINITY, [] {}, "taking back the run of ", true},
      {"the second run's target path holds ..", tmp / "made/../second", RLIM_INFINITY, [] {},
       "taking back the run of ", true},
      {"the clock was set back before the second run", second, RLIM_INFINITY,
       [&] {
         const std::string newest = Journals().back();
         std::filesystem::rename(newest, NamedInThePast(newest));
       },
       "taking back the run of ", true},
      {"the second run's journal could not be written", second, 1, [] {},
       "the newest run not undone has no journal: it could not be written", false},
      {"the journal folder is another user's, who swapped the journals' names", second,
       RLIM_INFINITY,
       [&] {
         swapNewestTwo();
         ASSERT_EQ(::chown(runs.c_str(), 65534, 65534), 0);
       },
       "cannot be used: it belongs to another user or others may write it", false},
  };
  for (const auto& c : cases) {
    for (const std::string& path : {state, first, second, tmp / "made"}) {
      test::RemoveBelow(AT_FDCWD, path.c_str());
    }
    ASSERT_EQ(Cli({"run", "-q", "--format", "1", src, first}).exitCode, 0) << c.label;
    CliWritingAtMost(c.writable, {"run", "-q", "--format", "1", src, c.secondTarget});
    ASSERT_EQ(test::ReadFile(second + "/A.TXT"), "A") << c.label;
    c.after();
    const CliResult undone = Cli({"undo", "-q", "--yes"});
    EXPECT_EQ(undone.exitCode, c.secondUndone ? 0 : 1) << c.label << "\n" << undone.err;
    EXPECT_NE(undone.err.find(c.err), std::string::npos) << c.label << "\n" << undone.err;
    EXPECT_EQ(test::Exists(second), !c.secondUndone) << c.label;
    EXPECT_EQ(test::ReadFile(first + "/A.TXT"), "A") << c.label;
  }
}

// Undo names the run it will take back and asks; without a terminal to ask
// on and without --yes it refuses, and nothing is undone.
TEST_F(CliUndoTest, UndoNamesTheRunAndAsksFirst) {
  test::WriteFile(src + "/a.txt", "A");
  const struct {
    const char* label;
    const char* typed;  // on a terminal; nullptr: none
    int exitCode;
    const char* said;
    bool undone;
  } cases[] = {
      {"no terminal", nullptr, 2, "there is no terminal to ask on (give --yes", false},
      {"no", "n\n", 1, "nothing was undone", false},
      {"yes", "y\n", 0, "reversed: 2, not reversed: 0", true},
  };
  for (const auto& c : cases) {
    test::RemoveBelow(AT_FDCWD, state.c_str());
    test::RemoveBelow(AT_FDCWD, out.c_str());
    ASSERT_EQ(Cli({"run", "-q", "--format", "1", src, out}).exitCode, 0) << c.label;
    const CliResult undo = c.typed ? CliOnTerminal({"undo"}, c.typed) : Cli({"undo"});
    EXPECT_EQ(undo.exitCode, c.exitCode) << c.label << "\n" << undo.err;
    const std::string all = undo.err + undo.out;
    EXPECT_NE(all.find("the run of "), std::string::npos) << c.label << "\n" << all;
    EXPECT_NE(all.find("copy, 1 files, " + src + " -> " + out), std::string::npos)
        << c.label << "\n"
        << all;
    EXPECT_NE(all.find(c.said), std::string::npos) << c.label << "\n" << all;
    EXPECT_EQ(test::Exists(out), !c.undone) << c.label;
  }
}

// SIGINT stops an undo after the current step, with a summary; the run stays
// to be undone, and a second undo takes back the rest, saying in one line
// (not one a step) what it found done already.
TEST_F(CliUndoTest, AnUndoStoppedMidwaySumsUpAndASecondDoesTheRest) {
  constexpr int kFiles = 6000;
  for (int i = 0; i < kFiles; ++i) {
    test::WriteFile(src + "/d" + std::to_string(i % 40) + "/f" + std::to_string(i) + ".txt", "x");
  }
  ASSERT_EQ(Cli({"run", "-q", "--format", "1", src, out}).exitCode, 0);
  const std::string runJournal = Journals().back();
  const pid_t undo = Start({"undo", "-q", "--yes"});
  // Stopped once its own journal holds some steps, long before it could end.
  bool midway = false;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!midway && std::chrono::steady_clock::now() < giveUp) {
    for (const std::string& name : Journals()) {
      if (name == runJournal) continue;
      const std::string text = test::ReadFile(name);
      midway = std::count(text.begin(), text.end(), '\n') > 20;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(midway) << "the undo never got going";
  ::kill(undo, SIGINT);
  const CliResult stopped = Wait(undo);
  EXPECT_EQ(stopped.exitCode, 130) << stopped.err;
  EXPECT_NE(stopped.err.find("stopped by SIGINT after the current step"), std::string::npos)
      << stopped.err;
  EXPECT_TRUE(std::regex_search(stopped.out, std::regex("^stopped: .*; reversed: [1-9][0-9]*, ")))
      << stopped.out;
  ASSERT_TRUE(test::Exists(out)) << "the undo ended before it was stopped";

  const CliResult rest = Cli({"undo", "-q", "--yes"});
  EXPECT_EQ(rest.exitCode, 0) << rest.err.substr(0, 2000);
  EXPECT_LE(std::count(rest.err.begin(), rest.err.end(), '\n'), 2) << rest.err.substr(0, 2000);
  EXPECT_TRUE(std::regex_search(rest.err, std::regex("note: [1-9][0-9]* steps were found done "
                                                     "already")))
      << rest.err.substr(0, 2000);
  EXPECT_FALSE(test::Exists(out));
}

// A signal that comes once every step is done (here while the run's journal
// is marked undone) stops nothing: the undo exits as a whole undo does.
TEST_F(CliUndoTest, ASignalAfterTheLastStepLeavesTheUndoWhole) {
  test::WriteFile(src + "/a.txt", "A");
  ASSERT_EQ(Cli({"run", "-q", "--format", "1", src, out}).exitCode, 0);
  const std::string runJournal = Journals().back();
  FailureInjector::Instance();  // takes the environment now, before it holds the fault
  const std::string fault =
      "write:0:delay=1500:path=" + runJournal.substr(runJournal.rfind('/') + 1);
  ::setenv("FLARNOM_FAULTS", fault.c_str(), 1);
  const pid_t undo = Start({"undo", "-q", "--yes"});
  ::unsetenv("FLARNOM_FAULTS");
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (test::Exists(out) && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(undo, SIGINT);  // while the mark waits
  const CliResult r = Wait(undo);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("stopped"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.starts_with("undone: ")) << r.out;
  EXPECT_FALSE(test::Exists(out));
  EXPECT_NE(test::ReadFile(runJournal).find("\"op\":\"undone\""), std::string::npos);
}

// An undo that cannot mark its run undone (a full disk) leaves the run
// showing as not undone: it says so and exits 1, not as an undo done whole.
TEST_F(CliUndoTest, AnUndoThatCannotMarkItsRunFails) {
  test::WriteFile(src + "/a.txt", "A");
  ASSERT_EQ(Cli({"run", "-q", "--format", "1", src, out}).exitCode, 0);
  const std::string runJournal = Journals().back();
  FailureInjector::Instance();  // takes the environment now, before it holds the fault
  const std::string fault = "write:ENOSPC:path=" + runJournal.substr(runJournal.rfind('/') + 1);
  ::setenv("FLARNOM_FAULTS", fault.c_str(), 1);
  const CliResult r = Cli({"undo", "-q", "--yes"});
  ::unsetenv("FLARNOM_FAULTS");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("flarnom-cli undo: could not mark the journal "), std::string::npos)
      << r.err;
  EXPECT_FALSE(test::Exists(out));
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
  const CliResult undone = Cli({"undo", "-q", "--yes"});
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
  const CliResult undone = Cli({"undo", "-q", "--yes"});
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
