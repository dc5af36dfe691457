// A run stopped part-way and then gone on from (resumed): the target ends as a
// run never stopped leaves it, name for name and byte for byte; undo takes the
// parts back newest first; a resume that would not come out the same is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/survey.h"
#include "history/journal_decode.h"
#include "history/journal_folder.h"
#include "history/run_journal.h"
#include "history/run_list.h"
#include "history/undo_run.h"
#include "platform/failure_injector.h"
#include "platform/file_io.h"
#include "platform/fs_error.h"
#include "resume_tree.h"
#include "temp_tree.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;
using Tree = std::map<std::string, std::string>;

// Stops the run once `files` files have been handled (none: never).
class StopAfter : public RunObserver {
 public:
  explicit StopAfter(int files) : left_(files) {}
  void FileFinished(const FileEvent& event) override {
    if (event.count != 0 && left_ > 0) --left_;
  }
  bool StopRequested() override { return left_ == 0; }

 private:
  int left_;
};

// Each failure as the command line shows it, with the temporary folder left out.
std::multiset<std::string> Shown(const std::vector<Failure>& failures, const std::string& top) {
  std::multiset<std::string> shown;
  for (const Failure& f : failures) {
    shown.insert(std::regex_replace(f.path + ": " + EnglishReason(f.reason), std::regex(top), ""));
  }
  return shown;
}

class ResumeTest : public ::testing::Test {
 protected:
  ResumeTest() {
    test::MakeResumeSource(src);
    RunObserver quiet;
    RunSurvey(Gb(src), list, quiet);
    list.SetTicked(static_cast<std::size_t>(list.Find(".skip")), false);
    options.CheckBox1 = true;  // the name replaced by "n" and the counter
    options.RadioButton1 = true;
    options.Edit4 = "n";
  }

  static void MakeTarget(const std::string& target) { test::MakeResumeTarget(target); }

  RunRequest Request(const std::string& target, bool resume = false, int workers = 2) const {
    RunRequest request = test::Request(Gb(src), Gb(target), options, list, workers);
    request.resume = resume;
    return request;
  }

  RunResult Pass(const RunRequest& request, int stopAfter = -1) {
    StopAfter stop(stopAfter);
    OperationState state;
    return RunJournaledPass({Gb(runs), "flarnom-test"}, request, state, stop);
  }

  std::string NewestJournal() const { return runs + "/" + ListJournalFiles(Gb(runs)).back(); }

  // The path below the target of the newest journal's last copy (in a sub-folder, or anywhere).
  std::string LastCopy(bool inSubFolder) const {
    Journal journal;
    EXPECT_FALSE(DecodeJournal(test::ReadFile(NewestJournal()), journal));
    for (auto r = journal.records.rbegin(); r != journal.records.rend(); ++r) {
      if (r->type == RecordType::Copy && (!inSubFolder || r->path.find('/') != std::string::npos))
        return r->path;
    }
    ADD_FAILURE() << "no such copy in the stopped run";
    return "-";
  }

  test::TempTree tmp;
  std::string src = tmp / "src", runs = tmp / "state/runs";
  RenameOptions options;
  ExtensionList list;
};

TEST_F(ResumeTest, ResumedRunEndsAsARunNeverStopped) {
  const std::string reference = tmp / "reference";
  MakeTarget(reference);
  const RunResult whole = Pass(Request(reference));
  ASSERT_FALSE(whole.error);
  const int files = whole.filesHandled;
  ASSERT_EQ(files, 10);
  const Tree expected = test::TreeContents(reference);
  const std::string target = tmp / "out";
  // Every stop point, once and twice, on one worker and on several.
  struct Case {
    std::vector<int> stops;  // files handled by each part but the last
    int workers;
  };
  std::vector<Case> cases;
  for (int n = 0; n < files; ++n) cases.push_back({{n}, n % 2 == 0 ? 1 : 3});
  cases.push_back({{2, 3}, 2});
  cases.push_back({{0, 9}, 1});
  cases.push_back({{4, 1, 2}, 3});
  for (const Case& c : cases) {
    std::string label = "stopped after";
    for (int n : c.stops) label += " " + std::to_string(n);
    SCOPED_TRACE(label + ", workers " + std::to_string(c.workers));
    std::filesystem::remove_all(runs);
    MakeTarget(target);
    const Tree before = test::TreeContents(target);
    std::vector<Failure> failures;
    for (std::size_t i = 0; i <= c.stops.size(); ++i) {
      const bool last = i == c.stops.size();
      const RunResult part = Pass(Request(target, i > 0, c.workers), last ? -1 : c.stops[i]);
      ASSERT_FALSE(part.error) << EnglishReason(*part.error);
      EXPECT_EQ(part.stopped, !last);
      if (!last) {
        EXPECT_EQ(part.filesHandled, c.stops[i]);
      }
      failures.insert(failures.end(), part.failures.begin(), part.failures.end());
    }
    EXPECT_EQ(test::TreeContents(target), expected);
    // The parts together report what the whole run did.
    EXPECT_EQ(Shown(failures, target), Shown(whole.failures, reference));

    // Undo takes each part back, the newest first.
    for (std::size_t i = 0; i <= c.stops.size(); ++i) {
      const UndoReport undo =
          UndoRun({LatestRunToUndo(Gb(runs))->journal, Gb(runs), "flarnom-test"});
      ASSERT_FALSE(undo.refused) << EnglishReason(*undo.refused);
      EXPECT_EQ(undo.Failures(), 0);
    }
    EXPECT_EQ(test::TreeContents(target), before);
  }
}

TEST_F(ResumeTest, ResumedJournalNamesTheStoppedOneAndTheRequest) {
  const std::string target = tmp / "out";
  MakeTarget(target);
  Pass(Request(target), 3);
  const std::string stopped = ListJournalFiles(Gb(runs)).back();
  ASSERT_FALSE(Pass(Request(target, true)).error);
  const BoundedRead read = ReadWholeFileBounded(NewestJournal(), kMaxJournalBytes);
  Journal journal;
  ASSERT_FALSE(DecodeJournal(read.bytes, journal));
  EXPECT_EQ(journal.header.resumes, stopped);
  EXPECT_FALSE(journal.header.request.empty());
  for (const JournalRecord& record : journal.records) {
    if (record.type == RecordType::Copy || record.type == RecordType::Rename) {
      EXPECT_FALSE(record.source.empty());
    }
  }
  EXPECT_EQ(journal.end->files, 7);
}

TEST_F(ResumeTest, RefusedWhenItWouldNotGoOnFromTheSameRun) {
  const std::string target = tmp / "out";
  std::string gone;  // a source file put aside, to be put back
  struct Case {
    const char* label;
    std::function<void(RunRequest&)> after;  // after the stop: changes the request or the tree
    ReasonKind refusal;
  };
  const std::vector<Case> cases = {
      {"no journal at all", [&](RunRequest&) { std::filesystem::remove_all(runs); },
       ReasonKind::ResumeNoJournal},
      {"the run went to its end", [&](RunRequest&) { Pass(Request(tmp / "other")); },
       ReasonKind::ResumeNotStopped},
      {"the run was undone",
       [&](RunRequest&) {
         UndoRun({Gb(NewestJournal()), Gb(runs), "flarnom-test"});
       },
       ReasonKind::ResumeNotStopped},
      {"other options", [&](RunRequest& r) { r.options.Edit4 = "m"; },
       ReasonKind::ResumeOtherRequest},
      {"another operation code", [&](RunRequest& r) { r.state.OperationCode = 7; },
       ReasonKind::ResumeOtherRequest},
      {"another extension left out",
       [&](RunRequest& r) {
         r.list.SetTicked(static_cast<std::size_t>(r.list.Find(".jpg")), false);
       },
       ReasonKind::ResumeOtherRequest},
      {"another target", [&](RunRequest& r) { r.target = Gb(tmp / "elsewhere"); },
       ReasonKind::ResumeOtherRequest},
      {"a journal of an earlier version",
       [&](RunRequest&) {
         const std::string path = NewestJournal();
         const std::string text = test::ReadFile(path);
         test::WriteFile(path, std::regex_replace(text, std::regex(",\"request-[^,}]*"), ""));
       },
       ReasonKind::ResumeOlderJournal},
      {"a file done is gone from the source",
       [&](RunRequest&) {
         Journal journal;
         ASSERT_FALSE(DecodeJournal(test::ReadFile(NewestJournal()), journal));
         const auto done = std::find_if(journal.records.rbegin(), journal.records.rend(),
                                        [](const JournalRecord& r) { return !r.source.empty(); });
         ASSERT_NE(done, journal.records.rend());
         gone = src + "/" + done->source;
         std::filesystem::rename(gone, tmp / "aside");
       },
       ReasonKind::ResumeTreeChanged},
      // Only the user's own journals count: another user could make the run
      // pass over files it never copied.
      {"others may write the journal",
       [&](RunRequest&) {
         std::filesystem::permissions(NewestJournal(), std::filesystem::perms::others_write,
                                      std::filesystem::perm_options::add);
       },
       ReasonKind::ResumeJournalUnreadable},
      {"others may write the journal folder",
       [&](RunRequest&) {
         std::filesystem::permissions(runs, std::filesystem::perms::group_write,
                                      std::filesystem::perm_options::add);
       },
       ReasonKind::ResumeJournalUnreadable},
      // What the stopped run left in the target is gone: going on would leave it out.
      {"the target was removed and made again",
       [&](RunRequest&) {
         std::filesystem::remove_all(target);
         std::filesystem::create_directory(target);
       },
       ReasonKind::ResumeTreeChanged},
      {"a copy the stopped run made is gone",
       [&](RunRequest&) { std::filesystem::remove(target + "/" + LastCopy(false)); },
       ReasonKind::ResumeTreeChanged},
      {"a folder with copies of the stopped run is gone",
       [&](RunRequest&) {
         const std::string copy = LastCopy(true);
         std::filesystem::remove_all(target + "/" + copy.substr(0, copy.find('/')));
       },
       ReasonKind::ResumeTreeChanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(runs);
    MakeTarget(target);
    ASSERT_TRUE(Pass(Request(target), 5).stopped);
    RunRequest request = Request(target, true);
    c.after(request);
    const Tree before = test::TreeContents(target);
    const std::size_t journals = ListJournalFiles(Gb(runs)).size();
    const RunResult result = Pass(request);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, c.refusal) << EnglishReason(*result.error);
    EXPECT_EQ(result.filesHandled, 0);
    EXPECT_EQ(test::TreeContents(target), before);  // nothing done
    // Refused before the pass began: no journal; found changed in the walk: an empty one.
    EXPECT_LE(ListJournalFiles(Gb(runs)).size(), journals + 1);
    if (!gone.empty()) {
      // With the tree as it was, the stopped run is still gone on from.
      std::filesystem::rename(tmp / "aside", gone);
      gone.clear();
      EXPECT_FALSE(Pass(Request(target, true)).error);
    }
  }
}

// A file whose copy failed in the stopped run is journaled as such: when it
// has left the source since, the file after it must not pass for one the
// stopped run handled (it was never copied), and the resume is refused.
TEST_F(ResumeTest, AFailedFileGoneFromTheSourceIsNoticed) {
  const std::string target = tmp / "out";
  MakeTarget(target);
  {
    InjectedFaults faults;
    faults.Add({.call = SysCall::Open, .error = EIO, .times = kEveryCall, .path = "/src/a.txt"});
    ASSERT_TRUE(Pass(Request(target), 5).stopped);
  }
  Journal journal;
  ASSERT_FALSE(DecodeJournal(test::ReadFile(NewestJournal()), journal));
  EXPECT_TRUE(journal.header.namesFailures);
  const auto failed =
      std::find_if(journal.records.begin(), journal.records.end(),
                   [](const JournalRecord& r) { return r.type == RecordType::Failed; });
  ASSERT_NE(failed, journal.records.end());
  EXPECT_EQ(failed->source, "a.txt");
  std::filesystem::rename(src + "/a.txt", tmp / "aside");
  const Tree before = test::TreeContents(target);
  const RunResult refused = Pass(Request(target, true));
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->kind, ReasonKind::ResumeTreeChanged) << EnglishReason(*refused.error);
  EXPECT_EQ(test::TreeContents(target), before);
  // With the file back, it is gone on from as a run never stopped; the failed file is not retried.
  std::filesystem::rename(tmp / "aside", src + "/a.txt");
  const RunResult resumed = Pass(Request(target, true));
  EXPECT_FALSE(resumed.error) << EnglishReason(*resumed.error);
  EXPECT_TRUE(resumed.failures.empty());
  // As a run never stopped, whose copy of the file failed too, leaves its target.
  const std::string whole = tmp / "whole";
  MakeTarget(whole);
  InjectedFaults faults;
  faults.Add({.call = SysCall::Open, .error = EIO, .times = kEveryCall, .path = "/src/a.txt"});
  const RunResult wholeRun = Pass(Request(whole));
  EXPECT_EQ(Shown(wholeRun.failures, tmp.path()),
            (std::multiset<std::string>{
                "/src/a.txt: cannot open it: Input/output error",
                "/src/b.jpg: not copied: a file of its name was in the target already "
                "(/whole/b.jpg); that file was renamed to \"n2.jpg\" in its place"}));
  EXPECT_EQ(test::TreeContents(target), test::TreeContents(whole));
}

// Between the stop and the resume, someone who may write the target puts a
// folder of their own, holding the names the stopped run left there, in the
// place of one the run made: the resume copies nothing into it.
TEST_F(ResumeTest, AFolderOfAnotherUserInThePlaceOfOneTheRunMadeGetsNoCopies) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  const std::string target = tmp / "out", theirs = tmp / "theirs";
  // The stop that leaves one copy in "new", a folder the run makes.
  std::string left;
  for (int stop = 1; stop < 10 && left.empty(); ++stop) {
    std::filesystem::remove_all(runs);
    MakeTarget(target);
    ASSERT_TRUE(Pass(Request(target), stop).stopped);
    Journal journal;
    ASSERT_FALSE(DecodeJournal(test::ReadFile(NewestJournal()), journal));
    for (const JournalRecord& r : journal.records) {
      if (r.type == RecordType::Copy && r.path.starts_with("new/")) left = r.path;
    }
  }
  ASSERT_FALSE(left.empty());
  std::filesystem::rename(target + "/new", tmp / "aside");
  test::WriteFile(theirs + "/" + left.substr(4), "theirs");
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  std::filesystem::rename(theirs, target + "/new");
  const Tree before = test::TreeContents(target + "/new");

  const RunResult resumed = Pass(Request(target, true));
  EXPECT_EQ(test::TreeContents(target + "/new"), before);
  EXPECT_TRUE(std::any_of(resumed.failures.begin(), resumed.failures.end(), [](const Failure& f) {
    return f.operation == FileOperation::CreateFolder && f.reason.error == kNotOurs;
  })) << testing::PrintToString(Shown(resumed.failures, tmp.path()));
}

TEST_F(ResumeTest, StoppedRunsThatClaimMoreFilesThanARunCountsAreRefused) {
  const std::string target = tmp / "out";
  MakeTarget(target);
  ASSERT_TRUE(Pass(Request(target), 2).stopped);
  ASSERT_TRUE(Pass(Request(target, true), 2).stopped);
  // Each part's end claims the most files one run counts: together they are more.
  for (const std::string& name : ListJournalFiles(Gb(runs))) {
    const std::string path = runs + "/" + name;
    test::WriteFile(path, std::regex_replace(test::ReadFile(path), std::regex("\"files\":[0-9]+"),
                                             "\"files\":2147483647"));
  }
  const Tree before = test::TreeContents(target);
  const RunResult result = Pass(Request(target, true));
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->kind, ReasonKind::ResumeJournalDamaged) << EnglishReason(*result.error);
  EXPECT_EQ(test::TreeContents(target), before);
}

TEST_F(ResumeTest, RunInPlaceIsNotGoneOnFrom) {
  Pass(Request(src), 2);
  const RunResult result = Pass(Request(src, true));
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->kind, ReasonKind::ResumeInPlace);
}

}  // namespace
}  // namespace flarnom
