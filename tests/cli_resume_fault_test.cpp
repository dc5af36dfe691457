// flarnom-cli run stopped by a signal part-way, then the same command with
// --resume: the target ends as a run never stopped leaves it, file by file,
// each part's output agrees with its journal, and two undos take it all back.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cli_agreement.h"
#include "cli_fixture.h"
#include "platform/failure_injector.h"
#include "resume_tree.h"

namespace flarnom {
namespace {

using Tree = std::map<std::string, std::string>;

class CliResumeTest : public CliTest {
 protected:
  CliResumeTest() { test::MakeResumeSource(src); }
  static void MakeTarget(const std::string& target) { test::MakeResumeTarget(target); }
  std::vector<std::string> Args(const std::string& target, bool resume = false) const {
    std::vector<std::string> args = {"run",    "--output", "json",   "--name-mode", "replace",
                                     "--name", "n",        "--step", "2",           "--skip-ext",
                                     ".skip",  "--jobs",   "2"};
    if (resume) args.push_back("--resume");
    args.insert(args.end(), {src, target});
    return args;
  }
  std::size_t CopiesIn(const std::string& target) const {
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(target, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      n += it->is_regular_file();
    }
    return n;
  }
  // The run stopped by SIGINT while it names its `nth` copy, which then waits.
  CliResult StoppedRun(const std::string& target, int nth) {
    FailureInjector::Instance();  // takes the environment now, before it holds the faults
    const std::string fault = "link:0:nth=" + std::to_string(nth) + ":delay=4000:path=/out/";
    ::setenv("FLARNOM_FAULTS", fault.c_str(), 1);
    const std::size_t there = CopiesIn(target);
    const pid_t child = Start(Args(target));
    ::unsetenv("FLARNOM_FAULTS");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (CopiesIn(target) < there + static_cast<std::size_t>(nth) - 1 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Into the waiting copy, its unnamed file open in the target, and past the
    // point where the run takes SIGINT as a stop.
    const auto inTarget = [&] {
      for (const std::string& file : test::OpenFiles(child)) {
        const bool copy = file.find(" (deleted)") != std::string::npos ||
                          file.find(".flarnom-partial-") != std::string::npos;
        if (copy && file.rfind(target + "/", 0) == 0) return true;
      }
      return false;
    };
    while (!(test::CatchesSignal(child, SIGINT) && inTarget()) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(child, SIGINT);
    return Wait(child);
  }
  std::string runs = state + "/flarnom/runs";
};

TEST_F(CliResumeTest, ResumedRunEndsAsARunNeverStopped) {
  const std::string reference = tmp / "reference/out";
  MakeTarget(reference);
  state = tmp / "reference/state";
  const CliResult whole = Cli(Args(reference));
  ASSERT_EQ(whole.exitCode, 1) << whole.err;  // b.jpg of the target stands in for its copy
  const Tree expected = test::TreeContents(reference);

  state = tmp / "state";
  for (const int nth : {1, 3, 6}) {
    SCOPED_TRACE("stopped at copy " + std::to_string(nth));
    std::filesystem::remove_all(state);
    MakeTarget(out);
    const Tree before = test::TreeContents(out);
    const CliResult stopped = StoppedRun(out, nth);
    ASSERT_EQ(stopped.exitCode, 130) << stopped.err;
    EXPECT_NE(stopped.err.find("the same command with --resume goes on from here"),
              std::string::npos)
        << stopped.err;
    test::ExpectRunAgrees(stopped.out, std::nullopt, test::NewestJournalText(runs), src, out,
                          before);
    ASSERT_NE(test::TreeContents(out), expected);

    const Tree between = test::TreeContents(out);
    const CliResult resumed = Cli(Args(out, true));
    EXPECT_NE(resumed.exitCode, 2) << resumed.err;
    EXPECT_EQ(test::TreeContents(out), expected);
    test::ExpectRunAgrees(resumed.out, resumed.exitCode, test::NewestJournalText(runs), src, out,
                          between);

    // Nothing left to go on from.
    const CliResult again = Cli(Args(out, true));
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("is not of a stopped run"), std::string::npos) << again.err;
    EXPECT_EQ(test::TreeContents(out), expected);

    // The resumed part, then the stopped part.
    for (const Tree& after : {between, before}) {
      const CliResult undo = Cli({"undo", "--yes"});
      EXPECT_EQ(undo.exitCode, 0) << undo.err;
      EXPECT_EQ(test::TreeContents(out), after);
    }
  }
}

TEST_F(CliResumeTest, OtherOptionsAreRefusedWithNothingDone) {
  MakeTarget(out);
  ASSERT_EQ(StoppedRun(out, 2).exitCode, 130);
  const Tree between = test::TreeContents(out);
  std::vector<std::string> args = Args(out, true);
  args[6] = "m";  // --name m
  const CliResult other = Cli(args);
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_NE(other.err.find("had other folders or options"), std::string::npos) << other.err;
  EXPECT_EQ(test::TreeContents(out), between);
  const CliResult dry = Cli({"run", "--resume", "--dry-run", src, out});
  EXPECT_EQ(dry.exitCode, 2);
  EXPECT_NE(dry.err.find("--resume and --dry-run do not go together"), std::string::npos)
      << dry.err;
}

}  // namespace
}  // namespace flarnom
