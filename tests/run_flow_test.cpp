// The run's flow on real folders: which stages run, what the plan counts as
// problems (and the command line's dry run exits by), what the user is asked
// and what the answers start.

#include "flow/run_flow.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "cli_process.h"
#include "core/texts.h"
#include "recording_sink.h"
#include "temp_tree.h"
#include "test_support.h"
#include "unprivileged.h"

namespace flarnom {
namespace {

using test::Gb;
using Tree = std::map<std::string, std::string>;

std::string StageNames(const std::vector<RunStage>& stages) {
  static constexpr const char* kNames[] = {"survey", "plan", "pass"};
  std::string names;
  for (const RunStage stage : stages) {
    names += (names.empty() ? "" : " ") + std::string(kNames[static_cast<int>(stage)]);
  }
  return names;
}

// A folder's files, or "<none>" where there is no folder.
Tree ContentsOrNone(const std::string& folder) {
  return test::Exists(folder) ? test::TreeContents(folder) : Tree{{"<none>", ""}};
}

std::string OutcomeName(FileOutcome outcome) {
  static constexpr const char* kNames[] = {"renamed", "counter", "existing", "failed", "left-out"};
  return kNames[static_cast<int>(outcome)];
}

class RunFlowTest : public ::testing::Test {
 protected:
  RunFlowTest() { Fresh(); }

  // An empty test folder that "nobody" may write in.
  void Fresh() {
    std::filesystem::remove_all(tmp.path());
    test::MakeFolders(tmp.path());
    ::chmod(tmp.path().c_str(), 0777);
  }

  // The command line's way of naming: the name part becomes "n" + counter.
  RunRequest Request(RunMode mode) const {
    RunRequest request;
    request.source = Gb(src);
    request.target = Gb(out);
    request.options.CheckBox1 = true;
    request.options.RadioButton1 = true;
    request.options.Edit4 = "n";
    request.list.TickUnlisted();
    request.mode = mode;
    return request;
  }

  // The flow of `request` to its end: its stages, each file's record and the
  // last stage's report, as one text.
  struct Ran {
    std::string text;
    RunFlow flow;
  };
  static Ran RunFlowToEnd(const RunRequest& request, const RunQuestions& questions = {}) {
    Ran ran{{}, RunFlow(request, RunStages::Real({}))};
    test::RecordingSink sink;
    const RunResult result = RunToEnd(ran.flow, sink, questions);
    ran.text = "stages " + StageNames(sink.stages) + "\n";
    for (const test::KeptRecord& r : sink.records) {
      ran.text += OutcomeName(r.outcome) + " " + r.sourcePath + "\n";
    }
    for (const Failure& f : result.failures) {
      ran.text += "reported " + f.path + ": " + EnglishReason(f.reason) + "\n";
    }
    return ran;
  }

  test::TempTree tmp;
  std::string src = tmp / "src", out = tmp / "out";
};

// One rule of what a plan's problems are, for the window's question and the
// command line's dry-run exit code: each kind of problem counts, a note does not.
TEST_F(RunFlowTest, PlanCountsEachKindOfProblemAndTheDryRunExitsByIt) {
  const struct {
    const char* what;
    std::function<void()> prepare;  // src holds a.txt
    bool unprivileged;              // permission bits refuse root nothing
    bool problems;
    std::string foreseen;  // a part of what the plan reports
  } cases[] = {
      {"a clean tree", [&] { test::WriteFile(src + "/sub/b.txt"); }, false, false,
       "renamed " + src + "/sub/b.txt"},
      {"a folder link, which is a note", [&] { ::symlink("..", (src + "/up").c_str()); }, false,
       false, "reported " + src + "/up"},
      {"a name taken", [&] { test::WriteFile(out + "/n1.txt", "there before"); }, false, true,
       "counter " + src + "/a.txt"},
      {"a file of the target renamed in the copy's place",
       [&] { test::WriteFile(out + "/a.txt", "there before"); }, false, true,
       "existing " + src + "/a.txt"},
      {"a folder in the copy's way", [&] { test::MakeFolders(out + "/a.txt"); }, false, true,
       "failed " + src + "/a.txt"},
      {"an unreadable source file",
       [&] {
         test::WriteFile(src + "/secret.txt", "S");
         ::chmod((src + "/secret.txt").c_str(), 0);
       },
       true, true, "failed " + src + "/secret.txt"},
      {"a source sub-folder that cannot be opened",
       [&] {
         test::WriteFile(src + "/closed/x.txt");
         ::chmod((src + "/closed").c_str(), 0);
       },
       true, true, "reported " + src + "/closed: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    test::WriteFile(src + "/a.txt", "A");
    c.prepare();
    const auto before = test::TreeContents(tmp.path());
    const std::string plan = test::RunInChild(
        [&] {
          Ran ran = RunFlowToEnd(Request(RunMode::DryRun));
          return "problems " + std::to_string(ran.flow.problems()) + "\n" + ran.text;
        },
        c.unprivileged);
    EXPECT_EQ(plan.starts_with("problems 0\n"), !c.problems) << plan;
    EXPECT_NE(plan.find("stages plan\n"), std::string::npos) << plan;
    EXPECT_NE(plan.find(c.foreseen), std::string::npos) << plan;

    const std::string cli = test::RunInChild(
        [&] {
          const std::string err = tmp / "cli-stderr";
          const int outFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
          const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
          const pid_t child =
              test::StartCli({"run", "-n", "--name-mode", "replace", "--name", "n", src, out},
                             outFd, errFd, tmp / "state");
          ::close(outFd);
          ::close(errFd);
          const int exitCode = test::WaitForExit(child);
          return "exit " + std::to_string(exitCode) + "\n" + test::ReadFile(err);
        },
        c.unprivileged);
    EXPECT_TRUE(cli.starts_with(c.problems ? "exit 1\n" : "exit 0\n")) << cli;
    std::filesystem::remove(tmp / "cli-stderr");
    EXPECT_EQ(test::TreeContents(tmp.path()), before) << "a dry run changes nothing";
  }
}

// The start buttons plan first and ask only about a plan with problems; the
// answer decides whether the pass runs.
TEST_F(RunFlowTest, AnswersDecideWhetherThePassRuns) {
  constexpr ProblemChoice kAny = ProblemChoice::Cancel;  // never asked
  const struct {
    const char* what;
    bool problems;  // the target holds a.txt: renamed in the copy's place
    AskFirst ask;
    ProblemChoice choice;
    bool startFromPlan;  // the answer to reviewPlan
    int asked, reviewed;
    const char* stages;
  } cases[] = {
      {"a clean plan goes on unasked", false, AskFirst::WhenProblems, kAny, false, 0, 0,
       "plan pass"},
      {"cancel", true, AskFirst::WhenProblems, ProblemChoice::Cancel, true, 1, 0, "plan"},
      {"go on", true, AskFirst::WhenProblems, ProblemChoice::GoOn, false, 1, 0, "plan pass"},
      {"preview, then start", true, AskFirst::WhenProblems, ProblemChoice::Preview, true, 1, 1,
       "plan pass"},
      {"preview, then close", true, AskFirst::WhenProblems, ProblemChoice::Preview, false, 1, 1,
       "plan"},
      {"the whole plan shown, then start", true, AskFirst::ShowPlan, kAny, true, 0, 1, "plan pass"},
      {"a clean plan shown, then closed", false, AskFirst::ShowPlan, kAny, false, 0, 1, "plan"},
      {"never asked", true, AskFirst::Never, kAny, false, 0, 0, "pass"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    test::WriteFile(src + "/a.txt", "A");
    test::WriteFile(src + "/b.txt", "B");
    if (c.problems) test::WriteFile(out + "/a.txt", "there before");
    const Tree before = ContentsOrNone(out);
    RunRequest request = Request(RunMode::Pass);
    request.ask = c.ask;
    int asked = 0, reviewed = 0, problemsAsked = -1;
    RunQuestions questions;
    questions.aboutProblems = [&](int problems) {
      ++asked;
      problemsAsked = problems;
      return c.choice;
    };
    questions.reviewPlan = [&] {
      ++reviewed;
      return c.startFromPlan;
    };
    const Ran ran = RunFlowToEnd(request, questions);
    EXPECT_TRUE(ran.text.starts_with("stages " + std::string(c.stages) + "\n")) << ran.text;
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(reviewed, c.reviewed);
    if (asked) {
      EXPECT_EQ(problemsAsked, ran.flow.problems());
      EXPECT_EQ(problemsAsked, 1);  // a.txt
    }
    if (std::string_view(c.stages).ends_with("pass")) {
      EXPECT_EQ(ContentsOrNone(out),
                (Tree{{"n1.txt", c.problems ? "there before" : "A"}, {"n2.txt", "B"}}));
    } else {
      EXPECT_EQ(ContentsOrNone(out), before) << "no pass: the target is untouched";
    }
  }
}

// A survey first fills the list the later stages use, with the untick texts
// taken out of it; texts it does not hold are said, whatever comes after.
// Files without an extension go by their entry's tick too. The front end may
// end the run once the list is filled.
TEST_F(RunFlowTest, SurveyFirstUnticksAndReportsUnknownTexts) {
  const struct {
    RunMode mode;
    bool readyToPlan;
    const char* stages;
    Tree target;  // after the flow
  } cases[] = {
      {RunMode::Pass,
       true,
       "survey pass",
       {{"n1.txt", "A"}, {"sub/", "<folder>"}, {"sub/n2.txt", "C"}}},
      {RunMode::DryRun, true, "survey plan", {{"<none>", ""}}},
      {RunMode::Survey, true, "survey", {{"<none>", ""}}},
      {RunMode::Pass, false, "survey", {{"<none>", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stages) + (c.readyToPlan ? "" : ", the plan refused"));
    Fresh();
    test::WriteFile(src + "/a.txt", "A");
    test::WriteFile(src + "/b.skip", "B");
    test::WriteFile(src + "/README", "R");
    test::WriteFile(src + "/sub/c.txt", "C");
    RunRequest request = Request(c.mode);
    request.list = ExtensionList();  // empty, unticking nothing unlisted
    request.surveyFirst = true;
    request.untick = {".skip", std::string(kNoExtensionText), ".nothere"};
    RunQuestions questions;
    questions.readyToPlan = [&] { return c.readyToPlan; };
    const Ran ran = RunFlowToEnd(request, questions);
    EXPECT_TRUE(ran.text.starts_with("stages " + std::string(c.stages) + "\n")) << ran.text;
    EXPECT_EQ(ran.flow.unknownUnticks(), std::vector<std::string>{".nothere"});
    const ExtensionList& list = ran.flow.list();
    ASSERT_EQ(list.size(), 3u);
    for (const auto& [text, ticked] : {std::pair<std::string_view, bool>{".txt", true},
                                       {".skip", false},
                                       {kNoExtensionText, false}}) {
      const long i = list.Find(text);
      ASSERT_GE(i, 0) << test::Utf8(text);
      EXPECT_EQ(list.at(static_cast<std::size_t>(i)).ticked, ticked) << test::Utf8(text);
    }
    if (c.mode == RunMode::DryRun) {
      EXPECT_NE(ran.text.find("left-out " + src + "/b.skip\n"), std::string::npos) << ran.text;
      EXPECT_NE(ran.text.find("left-out " + src + "/README\n"), std::string::npos) << ran.text;
    }
    EXPECT_EQ(ContentsOrNone(out), c.target);
  }
}

// A source that cannot be opened ends the flow at its first stage: no
// question, no pass, no target folder made.
TEST_F(RunFlowTest, MissingSourceEndsTheFlowWithoutAPass) {
  const struct {
    const char* what;
    bool surveyFirst;
    AskFirst ask;
    const char* stages;
  } cases[] = {
      {"a survey first", true, AskFirst::Never, "survey"},
      {"a plan first", false, AskFirst::WhenProblems, "plan"},
  };
  src = tmp / "missing";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunRequest request = Request(RunMode::Pass);
    request.surveyFirst = c.surveyFirst;
    request.ask = c.ask;
    int asked = 0;
    RunQuestions questions;
    questions.aboutProblems = [&](int) {
      ++asked;
      return ProblemChoice::GoOn;
    };
    questions.reviewPlan = [&] {
      ++asked;
      return true;
    };
    const Ran ran = RunFlowToEnd(request, questions);
    EXPECT_EQ(ran.text, "stages " + std::string(c.stages) + "\nreported " + src +
                            ": No such file or directory\n");
    EXPECT_FALSE(ran.flow.next());
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(test::Exists(out));
  }
}

// A survey stopped part-way found files but handled none: a pass or a dry run
// that ends there says 0 files handled; a survey alone keeps its count.
TEST_F(RunFlowTest, ARunStoppedInItsSurveyHandledNoFile) {
  for (const RunMode mode : {RunMode::Pass, RunMode::DryRun, RunMode::Survey}) {
    SCOPED_TRACE(static_cast<int>(mode));
    RunRequest request = Request(mode);
    request.surveyFirst = true;
    RunStages stages = RunStages::Real({});
    stages.survey = [](std::string_view, ExtensionList& list, RunObserver&, int) {
      list.Add(".txt");
      RunResult stopped;
      stopped.filesHandled = 42000;
      stopped.stopped = true;
      return stopped;
    };
    RunFlow flow(request, stages);
    RunObserver nothing;
    const RunResult result = RunToEnd(flow, nothing);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.filesHandled, mode == RunMode::Survey ? 42000 : 0);
    EXPECT_FALSE(test::Exists(out));
  }
}

}  // namespace
}  // namespace flarnom
