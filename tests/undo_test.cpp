// A run journaled as it goes, then taken back by its journal, on real temporary folders.

#include "history/undo_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <filesystem>
#include <functional>
#include <set>

#include "core/pass.h"
#include "core/survey.h"
#include "history/journal_decode.h"
#include "history/journal_encode.h"
#include "history/journal_folder.h"
#include "history/run_journal.h"
#include "history/run_list.h"
#include "private_mounts.h"
#include "temp_tree.h"
#include "test_support.h"
#include "unprivileged.h"

namespace flarnom {
namespace {

using test::Gb;
using Tree = std::map<std::string, std::string>;

// Handed to Format; the tests rely on it turning a.txt into A.TXT, extension included, so that a
// copy's name differs from its source's.
constexpr int kUpperWholeName = 1;  // format list index

// Gives a file a last-write time long past, so that any later write changes it.
void MakeOld(const std::string& path) {
  // The two entries are the access time and the last-write time. A failed assertion here returns
  // from MakeOld but does not stop the test that called it.
  const struct timespec times[2] = {{978307200, 0}, {978307200, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A test fills src, picks the rename through Format or RenameNameTo, and calls Pass, which runs
// the rename and leaves the journal's path in journalPath. Undo then takes a run back by that
// path, and the test compares the folders before and after. Options, state and list live as long
// as the test, so a second Pass goes on with what the first one left there.
class UndoTest : public ::testing::Test {
 protected:
  // Makes src but not out: where the test does not make out either, the run does, and undo then
  // has that folder to remove as well.
  UndoTest() { test::MakeFolders(src); }

  // Runs the pass from src into target with a journal in runs; giving src itself as the target
  // renames in place. The survey has to come first where the options ask for one, since it fills
  // the list that the request is built from.
  RunResult Pass(const std::string& target) {
    if (NeedsSurvey(Gb(src), list)) {
      RunObserver quiet;
      RunSurvey(Gb(src), list, quiet);
    }
    RunObserver quiet;
    const RunResult result =
        RunJournaledPass({Gb(runs), "flarnom-test"},
                         test::Request(Gb(src), Gb(target), options, list), state, quiet);
    // A journal that could not be written shows up as one more failure of the run. It is checked
    // here so that tests which ignore the result still notice it.
    for (const Failure& f : result.failures) {
      EXPECT_NE(f.operation, FileOperation::Journal) << f.reason;
    }
    // Journal names sort in the order the journals began, so the last one listed is that of the
    // run just made.
    journalPath = runs + "/" + ListJournalFiles(Gb(runs)).back();
    return result;
  }
  // Takes the path as an argument so that a test can pass a journal other than the last run's. The
  // undo keeps a journal of its own in runs, but journalPath still names the run's, as Pass alone
  // sets it.
  UndoReport Undo(const std::string& journal) {
    return UndoRun({Gb(journal), Gb(runs), "flarnom-test"});
  }
  // Adds to the options already set and clears none, so calling it after RenameNameTo would ask
  // for both changes.
  void Format(int index) {
    options.CheckBox3 = true;
    options.cb1 = index;
  }
  // The run adds a counter to the text: with "n", a single a.txt becomes n1.txt.
  void RenameNameTo(const std::string& text) {
    options.CheckBox1 = true;
    options.RadioButton1 = true;
    options.Edit4 = Gb(text);
  }
  // The outcome of each step, with its path below the temporary folder.
  std::set<std::pair<UndoOutcome, std::string>> Outcomes(const UndoReport& report) const {
    // A set, because the tests compare which outcomes there were and not the order of the steps.
    std::set<std::pair<UndoOutcome, std::string>> outcomes;
    for (const UndoStep& step : report.steps) {
      // The extra 1 drops the slash after the temporary folder: its "/out/A.TXT" becomes
      // "out/A.TXT". A step for the temporary folder itself would make substr throw.
      outcomes.emplace(step.outcome, step.path.substr(tmp.path().size() + 1));
    }
    return outcomes;
  }

  test::TempTree tmp;
  // These initialisers use tmp, so tmp has to stay declared before them.
  std::string src = tmp / "src", out = tmp / "out", runs = tmp / "state/runs";
  std::string journalPath;
  // Descriptors whose locks must outlast the lambda that took them; closing a descriptor lets its
  // lock go.
  std::vector<int> heldFds;
  RenameOptions options;
  OperationState state;
  ExtensionList list;
};

TEST_F(UndoTest, CopyRunThenUndoLeavesTheTargetAsItWas) {
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(src + "/sub/b.txt", "B");
  test::WriteFile(src + "/中文.doc", "C");
  test::WriteFile(src + "/.hidden", "H");
  test::MakeFolders(src + "/sub/empty/deeper");
  const struct {
    const char* label;
    std::string target;
    bool hasFilesOfItsOwn;
  } cases[] = {
      {"a target with files of its own", out, true},
      {"a target the run makes with its parents", tmp / "made/by/run", false},
  };
  for (const auto& c : cases) {
    if (c.hasFilesOfItsOwn) {
      // Its a.txt is renamed in the place of the refused copy, and back by undo.
      test::WriteFile(c.target + "/a.txt", "old A");
      test::WriteFile(c.target + "/sub/own.txt", "own");
      test::MakeFolders(c.target + "/keep");
    }
    // Both pictures are taken after the case's own files are written and before the run, so they
    // hold what the user had and nothing of this run.
    const Tree sourceBefore = test::TreeContents(src);
    const Tree tmpBefore = test::TreeContents(tmp.path());
    Format(kUpperWholeName);
    const RunResult result = Pass(c.target);
    // The source's a.txt has no copy where the target's own took its place.
    ASSERT_EQ(result.failures.size(), c.hasFilesOfItsOwn ? 1u : 0u) << c.label;
    if (c.hasFilesOfItsOwn) {
      EXPECT_EQ(result.failures[0].reason.kind, ReasonKind::NotCopiedNameTaken);
    }
    // A run that did nothing would make the comparison after undo pass without proving anything.
    ASSERT_NE(test::TreeContents(tmp.path()), tmpBefore) << c.label;

    const UndoReport report = Undo(journalPath);
    // The text after << is evaluated only when the assertion fails, so refused is dereferenced
    // only when it holds a reason.
    ASSERT_FALSE(report.refused) << *report.refused;
    EXPECT_EQ(report.Failures(), 0) << c.label;
    EXPECT_FALSE(report.journalProblem) << c.label;
    Tree after = test::TreeContents(tmp.path());
    // Only the journals are new.
    std::erase_if(after, [](const auto& entry) { return entry.first.starts_with("state"); });
    Tree expected = tmpBefore;
    // The state folder goes from this side too: in the second case the first case's journals were
    // there before the run.
    std::erase_if(expected, [](const auto& entry) { return entry.first.starts_with("state"); });
    EXPECT_EQ(after, expected) << c.label;
    EXPECT_EQ(test::TreeContents(src), sourceBefore) << c.label;
  }
  // The run made "made" and "made/by" on the way to its target, so undo has to remove these
  // parents as well.
  EXPECT_FALSE(test::Exists(tmp / "made"));
}

TEST_F(UndoTest, InPlaceRunThenUndoRestoresEveryName) {
  test::WriteFile(src + "/a.txt", "1");
  test::WriteFile(src + "/n2.txt", "taken");  // the counter steps round its own name
  test::WriteFile(src + "/深/层/文件.doc", "2");
  test::WriteFile(src + "/深/noext", "3");
  // The link points to nothing, so a step that followed it instead of handling the link itself
  // would find no file.
  ASSERT_EQ(::symlink("nowhere", (src + "/dangling").c_str()), 0);
  const Tree before = test::TreeContents(src);
  RenameNameTo("n");
  const RunResult result = Pass(src);
  ASSERT_TRUE(result.failures.empty());
  ASSERT_NE(test::TreeContents(src), before);

  const UndoReport report = Undo(journalPath);
  ASSERT_FALSE(report.refused) << *report.refused;
  EXPECT_EQ(report.Failures(), 0);
  // A run in place makes no folders, so the steps taken back are the renames alone and match the
  // files handled.
  EXPECT_EQ(report.Reversed(), result.filesHandled);
  EXPECT_EQ(test::TreeContents(src), before);
}

// Two files are copied and one copy is altered, so that b.txt shows in each case that the rest of
// the run is still taken back.
TEST_F(UndoTest, ACopyChangedAfterTheRunIsKept) {
  const struct {
    const char* label;
    void (*change)(const std::string& copy);
  } cases[] = {
      {"rewritten with the same size", [](const std::string& c) { test::WriteFile(c, "X"); }},
      {"grown", [](const std::string& c) { test::WriteFile(c, "AB"); }},
      {"replaced by a file of its name, size and last-write time",
       [](const std::string& c) {
         ::unlink(c.c_str());
         // Name, content, size and last-write time end up as the copy had them. What still differs
         // is what utimensat cannot set, such as the inode's change time, which the journal's
         // stamp also records.
         test::WriteFile(c, "A");
         MakeOld(c);
       }},
      {"given another last-write time",
       [](const std::string& c) {
         // UTIME_OMIT leaves the access time alone, so content and size stay and the last-write
         // time is what moves.
         const struct timespec times[2] = {{0, UTIME_OMIT}, {1000, 0}};
         ::utimensat(AT_FDCWD, c.c_str(), times, 0);
       }},
      {"replaced by a link", [](const std::string& c) {
         ::unlink(c.c_str());
         // The link leads from out back to the source file, which holds the same "A": reading
         // through it would find the expected content, and acting through it would reach the
         // source.
         ASSERT_EQ(::symlink("../src/a.txt", c.c_str()), 0);
       }}};
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(src + "/b.txt", "B");
  MakeOld(src + "/a.txt");
  Format(kUpperWholeName);
  for (const auto& c : cases) {
    // Undo keeps the changed A.TXT and therefore out, and that leftover would take the name from
    // the next case's copy.
    std::filesystem::remove_all(out);
    Pass(out);
    c.change(out + "/A.TXT");
    const Tree changed = test::TreeContents(out);
    const UndoReport report = Undo(journalPath);
    ASSERT_FALSE(report.refused) << *report.refused;
    // The target is reported as not empty because the kept A.TXT is still in it.
    EXPECT_EQ(Outcomes(report), (std::set<std::pair<UndoOutcome, std::string>>{
                                    {UndoOutcome::DeletedCopy, "out/B.TXT"},
                                    {UndoOutcome::CopyChanged, "out/A.TXT"},
                                    {UndoOutcome::NotEmpty, "out"}}))
        << c.label;
    // Compared with the picture taken after the change, so the user's version must survive and not
    // the run's.
    EXPECT_EQ(test::TreeContents(out), (Tree{{"A.TXT", changed.at("A.TXT")}})) << c.label;
    EXPECT_EQ(test::ReadFile(src + "/a.txt"), "A") << c.label;
  }
}

// An undo killed between moving a copy to its private name and removing it
// leaves the copy there: the next undo finds it by its identity and removes
// it. A file of such a name that is not the copy stays.
TEST_F(UndoTest, ACopyAKilledUndoLeftUnderItsPrivateNameIsTakenBackByTheNext) {
  test::WriteFile(src + "/sub/a.txt", "A");
  test::WriteFile(src + "/sub/b.txt", "B");
  Format(kUpperWholeName);
  Pass(out);
  const std::string killed = out + "/sub/.flarnom-undo-0123456789abcdef";
  const std::string other = out + "/sub/.flarnom-undo-fedcba9876543210";
  ASSERT_EQ(::rename((out + "/sub/A.TXT").c_str(), killed.c_str()), 0);
  ASSERT_EQ(::unlink((out + "/sub/B.TXT").c_str()), 0);
  test::WriteFile(other, "B");

  const UndoReport report = Undo(journalPath);
  ASSERT_FALSE(report.refused) << *report.refused;
  EXPECT_FALSE(test::Exists(killed));
  EXPECT_EQ(test::ReadFile(other), "B");
  const auto outcomes = Outcomes(report);
  EXPECT_TRUE(outcomes.contains({UndoOutcome::DeletedCopy, "out/sub/A.TXT"}));
  EXPECT_TRUE(outcomes.contains({UndoOutcome::NotThere, "out/sub/B.TXT"}));
  EXPECT_TRUE(outcomes.contains({UndoOutcome::NotEmpty, "out/sub"}));
}

TEST_F(UndoTest, ANameTakenMeanwhileIsReportedAndTheFileKeepsItsNewName) {
  test::WriteFile(src + "/a.txt", "mine");
  test::WriteFile(src + "/b.txt", "b");
  RenameNameTo("n");
  Pass(src);
  test::WriteFile(src + "/a.txt", "made after the run");
  const UndoReport report = Undo(journalPath);
  ASSERT_FALSE(report.refused) << *report.refused;
  // The taken name costs one failure and does not stop the undo: b.txt gets its name back in the
  // same pass.
  ASSERT_EQ(report.Failures(), 1);
  const auto taken = std::find_if(report.steps.begin(), report.steps.end(), [](const UndoStep& s) {
    return s.outcome == UndoOutcome::NameTaken;
  });
  ASSERT_NE(taken, report.steps.end());
  EXPECT_EQ(taken->oldName, "a.txt");
  // The file is found through its step because the test does not fix which of the two files became
  // n1.txt and which n2.txt.
  EXPECT_EQ(test::ReadFile(taken->path), "mine");
  EXPECT_EQ(test::ReadFile(src + "/a.txt"), "made after the run");
  EXPECT_EQ(test::ReadFile(src + "/b.txt"), "b");

  // Not marked undone: once the user frees the name, a second undo does the rest.
  ASSERT_TRUE(LatestRunToUndo(Gb(runs)));
  std::filesystem::remove(src + "/a.txt");
  // b.txt already has its old name from the first undo, and this second pass over the same journal
  // must not count that as a failure.
  const UndoReport again = Undo(journalPath);
  ASSERT_FALSE(again.refused) << *again.refused;
  EXPECT_EQ(again.Failures(), 0);
  EXPECT_EQ(test::ReadFile(src + "/a.txt"), "mine");
  EXPECT_EQ(test::ReadFile(src + "/b.txt"), "b");
  EXPECT_FALSE(LatestRunToUndo(Gb(runs)));
}

TEST_F(UndoTest, ASecondUndoChangesNothing) {
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(src + "/sub/b.txt", "B");
  Format(kUpperWholeName);
  Pass(out);
  ASSERT_FALSE(Undo(journalPath).refused);
  // What the user does next is not the run's to take back.
  test::WriteFile(out + "/A.TXT", "A");
  test::WriteFile(out + "/sub/B.TXT", "B");
  const Tree before = test::TreeContents(tmp.path());
  const UndoReport again = Undo(journalPath);
  ASSERT_TRUE(again.refused);
  EXPECT_NE(EnglishReason(*again.refused).find("undone already"), std::string::npos)
      << *again.refused;
  // The picture covers the whole temporary folder, runs included, so a refused undo must not leave
  // a journal of its own either.
  EXPECT_EQ(test::TreeContents(tmp.path()), before);
  EXPECT_FALSE(LatestRunToUndo(Gb(runs)));
}

TEST_F(UndoTest, NothingIsReachedThroughALinkPutWhereAFolderWas) {
  test::WriteFile(src + "/sub/b.txt", "B");
  test::WriteFile(src + "/a.txt", "A");
  Format(kUpperWholeName);
  Pass(out);
  // The copies' folder moves away and a link to it takes its place.
  std::filesystem::rename(out + "/sub", tmp / "moved");
  ASSERT_EQ(::symlink((tmp / "moved").c_str(), (out + "/sub").c_str()), 0);
  const UndoReport report = Undo(journalPath);
  ASSERT_FALSE(report.refused) << *report.refused;
  // The moved file is the very one the run made, so its stamp would still match. What keeps it is
  // that the path to it now leads through a link.
  EXPECT_EQ(test::ReadFile(tmp / "moved/B.TXT"), "B");
  EXPECT_TRUE(test::Exists(out + "/sub"));
  // The copy outside the linked folder is still taken back; one blocked path does not hold up the
  // rest.
  EXPECT_FALSE(test::Exists(out + "/A.TXT"));
  EXPECT_EQ(report.Failures(), 2);  // the copy and the folder below the link
  for (const UndoStep& step : report.steps) {
    if (step.outcome == UndoOutcome::Failed) {
      const std::string why = test::English(step.reason);
      EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
    }
  }
}

TEST_F(UndoTest, ATargetThatIsAnotherFolderNowIsRefusedWhole) {
  test::WriteFile(src + "/a.txt", "A");
  Format(kUpperWholeName);
  Pass(out);
  std::filesystem::rename(out, tmp / "out.old");
  test::WriteFile(out + "/A.TXT", "A");  // the same names, another folder
  const Tree before = test::TreeContents(tmp.path());
  const UndoReport report = Undo(journalPath);
  ASSERT_TRUE(report.refused);
  EXPECT_NE(EnglishReason(*report.refused).find("no longer the folder the run wrote into"),
            std::string::npos)
      << *report.refused;
  // The refusal comes before the first step, so there is no half-undone target to sort out.
  EXPECT_TRUE(report.steps.empty());
  EXPECT_EQ(test::TreeContents(tmp.path()), before);
}

TEST_F(UndoTest, ALastLineCutShortIsLeftOutAndTheJournalStaysReadable) {
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(src + "/b.txt", "B");
  Format(kUpperWholeName);
  Pass(out);
  // As a kill in the middle of a write leaves it: no end, half a record.
  std::string text = test::ReadFile(journalPath);
  // Cuts away the last copy record and all that follows it, the end record included. Of two copies
  // the journal then holds one, and the half record added below has no line end.
  text.resize(text.rfind("{\"op\":\"copy\""));
  test::WriteFile(journalPath, text + "{\"op\":\"end\",\"fi");
  const auto listed = ListRuns(Gb(runs));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed[0].cutShort);
  // The count comes from the complete records: one copy record is left, though the run made two
  // copies.
  EXPECT_EQ(listed[0].files, 1);

  const UndoReport report = Undo(journalPath);
  ASSERT_FALSE(report.refused) << *report.refused;
  EXPECT_EQ(test::TreeContents(out).size(), 1u);  // the copy the journal did not hold yet
  Journal journal;
  // Undo marks the journal as undone by writing to it. The half record must be gone by then, or
  // the mark would join it in one unreadable line.
  ASSERT_FALSE(DecodeJournal(test::ReadFile(journalPath), journal));
  EXPECT_TRUE(journal.undone);
  EXPECT_FALSE(journal.lastLineCut);
}

TEST_F(UndoTest, WhatIsInUseOrNotARunIsRefused) {
  test::WriteFile(src + "/a.txt", "A");
  Format(kUpperWholeName);
  Pass(out);
  const std::string runJournal = journalPath;
  const struct {
    const char* label;
    // Called in the loop just before its case is tried, not when the table is built, so a case can
    // release what the one before it held. The order of the cases therefore matters.
    std::function<std::string()> prepare;  // gives the journal to undo
    const char* reason;
  } cases[] = {
      // Anyone can read the identities a journal holds: only the user's own journal counts.
      {"a journal another user owns",
       [&] {
         const std::string theirs = tmp / "theirs.jsonl";
         test::WriteFile(theirs, test::ReadFile(runJournal));
         // Not run as root: a journal the group may write stands in for it.
         if (::chown(theirs.c_str(), 65534, 65534) != 0) ::chmod(theirs.c_str(), 0620);
         return theirs;
       },
       "belongs to another user or others may write it"},
      {"a journal others may write",
       [&] {
         // The mode is set with chmod because the umask would take bits from a mode given at
         // creation.
         const std::string open = tmp / "open.jsonl";
         test::WriteFile(open, test::ReadFile(runJournal));
         ::chmod(open.c_str(), 0666);
         return open;
       },
       "belongs to another user or others may write it"},
      {"a journal another process holds, as its run does while it writes",
       [&] {
         // A flock lock belongs to the open file description, so one taken here conflicts with
         // undo's own open of the file just as another process's lock would.
         const int fd = ::open(runJournal.c_str(), O_RDONLY | O_CLOEXEC);
         ::flock(fd, LOCK_EX);
         heldFds.push_back(fd);
         return runJournal;
       },
       "is in use"},
      {"a target another run is writing into",
       [&] {
         // The journal's lock has to go first, or this case would be refused as "in use" like the
         // one before.
         for (int fd : heldFds) ::close(fd);
         heldFds.clear();
         const int fd = ::open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
         ::flock(fd, LOCK_EX);
         // This lock stays until the loop is over, so the cases below must be refused for their
         // own reasons before the target's lock is looked at.
         heldFds.push_back(fd);
         return runJournal;
       },
       "another run is writing into the target folder"},
      {"the journal of an undo",
       [&] {
         const std::string undoJournal = tmp / "undo.jsonl";
         std::string text = test::ReadFile(runJournal);
         text = text.substr(0, text.find('\n'));
         // Turns the run's header into an undo's. The 12 characters are the whole of "kind":"run"
         // with its quotes; the next replacement covers everything from the mode field up to the
         // closing brace, which the -1 leaves in place.
         text = text.replace(text.find("\"kind\":\"run\""), 12, "\"kind\":\"undo\"");
         text.replace(text.find(",\"mode\""), text.size() - text.find(",\"mode\"") - 1,
                      ",\"undoes\":\"x.jsonl\"");
         test::WriteFile(undoJournal, text + "\n");
         return undoJournal;
       },
       "is the journal of an undo, which cannot itself be undone"},
      {"a pipe in the journal's place",
       [&] {
         // Opening a pipe that has no writer for plain reading waits without end, so undo has to
         // find out what it is without blocking. Mode 0600 rules out a refusal over permissions.
         const std::string pipe = tmp / "pipe.jsonl";
         ::mkfifo(pipe.c_str(), 0600);
         return pipe;
       },
       "not a regular file"},
      {"a link in the journal's place",
       [&] {
         // The link leads to the run's own journal, which is acceptable in itself, so the link is
         // what gets refused. The expected text is the system's message for ELOOP.
         const std::string link = tmp / "link.jsonl";
         ::symlink(runJournal.c_str(), link.c_str());
         return link;
       },
       "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    const std::string journal = c.prepare();
    // Taken after prepare, so that what the case set up does not count as a change.
    const auto before = test::TreeContents(out);
    const UndoReport report = Undo(journal);
    ASSERT_TRUE(report.refused) << c.label;
    EXPECT_NE(EnglishReason(*report.refused).find(c.reason), std::string::npos)
        << c.label << ": " << *report.refused;
    EXPECT_EQ(test::TreeContents(out), before) << c.label;
  }
  for (int fd : heldFds) ::close(fd);
}

TEST_F(UndoTest, TheLatestRunNotUndoneIsOffered) {
  test::WriteFile(src + "/a.txt", "A");
  Format(kUpperWholeName);
  Pass(tmp / "first");
  const std::string first = journalPath;
  Pass(tmp / "second");
  const std::string second = journalPath;
  ASSERT_NE(first, second);
  auto latest = LatestRunToUndo(Gb(runs));
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->journal, Gb(second));
  EXPECT_EQ(latest->files, 1);
  EXPECT_EQ(latest->target, tmp / "second");
  // This undo adds a journal newer than both runs, so the search below has to pass over that one
  // as well as the run now undone.
  ASSERT_FALSE(Undo(second).refused);
  latest = LatestRunToUndo(Gb(runs));
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->journal, Gb(first));
  const std::vector<PastRun> listed = ListRuns(Gb(runs));
  ASSERT_EQ(listed.size(), 2u);  // the undo's own journal is not a run
  // The newest run comes first: entry 0 is the second run, entry 1 the first.
  EXPECT_TRUE(listed[0].undone);
  EXPECT_FALSE(listed[1].undone);
}

// A rename is taken back only for the file the run renamed: another file that
// took the new name since keeps it. A journal of an earlier version, whose
// renames carry no identity, still undoes.
TEST_F(UndoTest, ARenameIsTakenBackForTheRenamedFileOnly) {
  RenameNameTo("n");
  test::WriteFile(src + "/a.txt", "mine");
  Pass(src);
  ASSERT_EQ(test::ReadFile(src + "/n1.txt"), "mine");
  // The run's file moves aside and a stranger takes the name n1.txt, so the name alone would lead
  // undo to the wrong file.
  std::filesystem::rename(src + "/n1.txt", src + "/moved.txt");
  test::WriteFile(src + "/n1.txt", "unrelated");
  const UndoReport report = Undo(journalPath);
  ASSERT_FALSE(report.refused) << *report.refused;
  ASSERT_EQ(report.steps.size(), 1u);
  EXPECT_EQ(report.steps[0].outcome, UndoOutcome::NotThere);
  EXPECT_EQ(test::English(report.steps[0].reason),
            "another file has the run's new name now; it is left as it is");
  EXPECT_EQ(test::ReadFile(src + "/n1.txt"), "unrelated");
  EXPECT_FALSE(test::Exists(src + "/a.txt"));

  // Puts the folder back as it was before the first run, so that a new run gives a new journal to
  // alter.
  std::filesystem::remove(src + "/n1.txt");
  std::filesystem::rename(src + "/moved.txt", src + "/a.txt");
  Pass(src);
  std::string text = test::ReadFile(journalPath);
  const std::size_t identity = text.find(",\"device\":");
  ASSERT_NE(identity, std::string::npos) << text;
  // Removes the fields from device up to the next closing brace, which stays, so the line is still
  // a complete record.
  text.erase(identity, text.find('}', identity) - identity);
  test::WriteFile(journalPath, text);
  const UndoReport old = Undo(journalPath);
  ASSERT_FALSE(old.refused) << *old.refused;
  EXPECT_EQ(old.Reversed(), 1);
  EXPECT_EQ(test::ReadFile(src + "/a.txt"), "mine");
}

// A folder the run made is not removed while another run holds it as its
// target, even when it is empty: that run is about to write into it.
TEST_F(UndoTest, AFolderAnotherRunWritesIntoIsKept) {
  test::WriteFile(src + "/sub/b.txt", "B");
  Format(kUpperWholeName);
  Pass(out);
  // Locking the folder through a descriptor of this process is enough to look like another run,
  // since undo opens the folder for itself.
  const int held = ::open((out + "/sub").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const UndoReport report = Undo(journalPath);
  ::close(held);
  ASSERT_FALSE(report.refused) << *report.refused;
  EXPECT_TRUE(test::Exists(out + "/sub"));
  // The lock protects the folder and not the copy in it: the copy is deleted first, and the
  // emptied folder stays.
  EXPECT_FALSE(test::Exists(out + "/sub/B.TXT"));
  const auto kept = std::find_if(report.steps.begin(), report.steps.end(),
                                 [&](const UndoStep& s) { return s.path == out + "/sub"; });
  ASSERT_NE(kept, report.steps.end());
  // The folder is empty by now, yet it gets the outcome for kept folders; the reason is what tells
  // the two cases apart.
  EXPECT_EQ(kept->outcome, UndoOutcome::NotEmpty);
  EXPECT_EQ(test::English(kept->reason), "another run is writing into it; it is kept");
}

// On a file system that keeps whole seconds only (here ext4 with small
// inodes), a copy changed in the second it was made keeps every time it had:
// undo cannot tell it from the copy, and keeps it.
TEST_F(UndoTest, ACopyWithWholeSecondTimesIsKeptWhenUnsure) {
  if (::access("/sbin/mke2fs", X_OK) != 0) GTEST_SKIP() << "no mke2fs";
  const std::string mounted = tmp / "ext4";
  test::MakeFolders(mounted);
  const std::string verdict = test::RunInChild(
      [&]() -> std::string {
        const std::string image = tmp / "ext4.img";
        if (!test::UsePrivateMounts() ||
            std::system(("truncate -s 8M " + image + " && mke2fs -q -t ext4 -I 128 " + image +
                         " 2>/dev/null && mount -o loop " + image + " " + mounted)
                            .c_str()) != 0) {
          return "skip";
        }
        src = mounted + "/src";
        out = mounted + "/out";
        Format(kUpperWholeName);
        for (int attempt = 0; attempt < 20; ++attempt) {
          std::filesystem::remove_all(out);
          // The copy keeps the source's time: written now, it falls in the
          // run's second, where an edit cannot be told from the copy.
          test::WriteFile(src + "/a.txt", "A");
          Pass(out);
          test::WriteFile(out + "/A.TXT", "B");  // within the second, as a quick edit is
          Journal journal;
          if (DecodeJournal(test::ReadFile(journalPath), journal)) return "damaged";
          struct stat st;
          ::stat((out + "/A.TXT").c_str(), &st);
          if (journal.records.back().stamp.ctimeSeconds != st.st_ctim.tv_sec) continue;
          const UndoReport report = Undo(journalPath);
          return test::ReadFile(out + "/A.TXT") + " " + test::English(report.steps[0].reason);
        }
        return "no edit within the copy's second";
      },
      false);
  if (verdict == "skip") GTEST_SKIP() << "no ext4 image could be mounted";
  if (verdict == "no edit within the copy's second") GTEST_SKIP() << "the machine is too slow";
  EXPECT_EQ(verdict,
            "B its file system keeps whole seconds only, so a change in the second the run made "
            "it cannot be told; it is kept");
}

// A tree whose paths are longer than any the system takes at once is
// journaled and taken back like any other.
TEST_F(UndoTest, AVeryDeepTreeIsTakenBack) {
  // 260 levels of 255-byte names: 66,560 bytes of path, made level by level.
  constexpr int kLevels = 260;
  const std::string name(255, 'd');
  int folder = ::open(src.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Each level is made and opened relative to the one above, since the whole path would be refused
  // as too long. The parent is closed as soon as the child is open, so the depth does not use up
  // descriptors; a failed open ends the loop and is caught after it.
  for (int level = 0; level < kLevels && folder >= 0; ++level) {
    ASSERT_EQ(::mkdirat(folder, name.c_str(), 0755), 0);
    const int child = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(folder);
    folder = child;
  }
  ASSERT_GE(folder, 0);
  const int file = ::openat(folder, "a.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::write(file, "A", 1), 1);
  ::close(file);
  ::close(folder);
  Format(kUpperWholeName);
  const RunResult result = Pass(out);
  ASSERT_EQ(result.filesHandled, 1);
  const std::vector<PastRun> listed = ListRuns(Gb(runs));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_FALSE(listed[0].damaged) << *listed[0].damaged;

  const UndoReport report = Undo(journalPath);
  ASSERT_FALSE(report.refused) << *report.refused;
  EXPECT_EQ(report.Failures(), 0);
  // 260 folders, one copy and the target make 262 steps.
  EXPECT_EQ(report.Reversed(), kLevels + 2);  // the copy, its folders, and the target
  EXPECT_FALSE(test::Exists(out));
}

TEST(JournalFolder, KeepsTheLastFiftyJournalsAndNothingElseGoes) {
  test::TempTree tmp;
  Codec codec;
  const std::string folder = tmp / "runs";
  test::WriteFile(folder + "/notes.txt", "mine");
  // Begins like a journal's name but ends differently, so a check of the beginning alone would
  // delete it.
  test::WriteFile(folder + "/19990101-000000-000000-00.jsonl.bak", "mine");
  JournalTime time = JournalTimeNow();
  std::vector<std::string> names;
  AppendFile stillWriting;  // the oldest journal's run is still going: it holds its lock
  for (int i = 0; i < 55; ++i) {
    // The number runs from 10 to 64 and so keeps two digits, which makes the names sort in the
    // order they were made.
    time.stamp = "20250101-000000-0000" + std::to_string(10 + i);
    AppendFile file;
    std::string name;
    ASSERT_EQ(CreateJournalFile(folder, time, codec, file, name), 0);
    names.push_back(name);
    // Moved out of the loop's scope, the first file stays open and locked, while the others close
    // at the end of their turn.
    if (i == 0) stillWriting = std::move(file);
  }
  PruneJournals(folder);
  // Of the 55 names the last 50 stay, indexes 5 to 54. Index 0 stays because it is locked, so 51
  // remain and indexes 1 to 4 are deleted.
  std::vector<std::string> kept(names.end() - kJournalsKept, names.end());
  kept.insert(kept.begin(), names[0]);
  EXPECT_EQ(ListJournalFiles(folder), kept);
  EXPECT_TRUE(test::Exists(folder + "/notes.txt"));
  EXPECT_TRUE(test::Exists(folder + "/19990101-000000-000000-00.jsonl.bak"));
}

// A chain of stopped runs and resumes longer than the journals kept keeps
// each of its parts, also while it is undone from the newest part on: each
// is gone on from, and undone, through all.
TEST(JournalFolder, TheJournalsAKeptOneGoesOnFromStay) {
  test::TempTree tmp;
  Codec codec;
  const std::string folder = tmp / "runs";
  JournalTime time = JournalTimeNow();
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kJournalsKept + 3; ++i) {
    time.stamp = "20250101-000000-0000" + std::to_string(10 + i);
    AppendFile file;
    std::string name;
    ASSERT_EQ(CreateJournalFile(folder, time, codec, file, name), 0);
    // The second goes on from the first, the third from the second, and the
    // fourth, the oldest kept, undid the third.
    JournalHeader header;
    header.program = "flarnom-test";
    header.started = "2025-01-01T00:00:00.000000Z";
    header.source = "/src";
    header.target = "/out";
    header.targetId = {1, 2};
    if (i == 1 || i == 2) header.resumes = names[i - 1];
    if (i == 3) {
      header.kind = JournalKind::Undo;
      header.undoes = names[2];
    }
    std::string line;
    AppendHeader(line, header);
    ASSERT_EQ(file.Append(line), 0);
    names.push_back(name);
  }
  PruneJournals(folder);
  std::vector<std::string> kept(names.end() - kJournalsKept, names.end());
  kept.insert(kept.begin(), {names[0], names[1]});
  EXPECT_EQ(ListJournalFiles(folder), kept);
}

// A journal folder that takes no more bytes (here: a file size limit of 0)
// leaves no empty journal, which would be listed as damaged for good, but the
// run's marker, which keeps its number taken.
TEST(JournalFolder, AJournalWhoseHeaderCannotBeWrittenIsNotLeft) {
  test::TempTree tmp;
  Codec codec;
  const std::string folder = tmp / "runs";
  test::MakeFolders(folder);
  struct rlimit limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // By default this signal ends the process when a write passes the limit; ignored, it lets the
  // write fail with EFBIG instead.
  const auto oldAction = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit none = limit;
  // Only the soft limit drops, so the old one can be set again without privileges. The limit binds
  // the whole process, which is why it is restored before the first check that might print.
  none.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
  AppendFile file;
  std::string name;
  const int error = StartJournalFile(folder, JournalTimeNow(), codec, "{\"journal\":\"flarnom\"}\n",
                                     /*markFailure=*/true, file, name);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, oldAction);
  EXPECT_EQ(error, EFBIG);
  EXPECT_TRUE(name.empty());
  EXPECT_TRUE(ListJournalFiles(folder).empty());
  const std::vector<JournalEntry> entries = ListJournalEntries(folder);
  // An empty file can still be created under a limit of 0, which is why the marker can exist where
  // the header could not be written.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].failed);
  EXPECT_EQ(entries[0].number, 1u);
}

TEST(JournalFolder, TwoJournalsBegunAtOnceGetTwoNames) {
  test::TempTree tmp;
  Codec codec;
  // One time for both, so their stamps are equal and something else in the name has to tell them
  // apart.
  const JournalTime time = JournalTimeNow();
  AppendFile first, second;
  std::string firstName, secondName;
  ASSERT_EQ(CreateJournalFile(tmp / "runs", time, codec, first, firstName), 0);
  ASSERT_EQ(CreateJournalFile(tmp / "runs", time, codec, second, secondName), 0);
  EXPECT_NE(firstName, secondName);
  EXPECT_TRUE(IsJournalFileName(firstName) && IsJournalFileName(secondName));
  EXPECT_LT(firstName, secondName);  // names sort as the journals began
}

// The state folder counts only when it is an absolute path; "relative" and an empty one both fall
// back to .local/state below the home folder. With neither there is no journal folder, and the
// result is empty.
TEST(JournalFolder, StateHomeOrTheHomeFolder) {
  const struct {
    std::string stateHome, home, expected;
  } cases[] = {
      {"/state", "/home/u", "/state/flarnom/runs"},
      {"relative", "/home/u", "/home/u/.local/state/flarnom/runs"},
      {"", "/home/u", "/home/u/.local/state/flarnom/runs"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    ProgramLocation where;
    where.stateHome = c.stateHome;
    where.homeFolder = c.home;
    EXPECT_EQ(JournalFolder(where), c.expected) << c.stateHome << " " << c.home;
  }
}

}  // namespace
}  // namespace flarnom
