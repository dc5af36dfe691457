#pragma once
// The fixture of the tests that run flarnom-cli as a process on real
// folders: its output goes to files of the test's temporary folder, its run
// journals below the test's own state folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "temp_tree.h"

namespace flarnom {

struct CliResult {
  int exitCode = -1;
  std::string out, err;
  std::vector<std::string> OutLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

class CliTest : public ::testing::Test {
 protected:
  CliResult Cli(std::vector<std::string> args) { return Wait(Start(std::move(args))); }

  // Starts flarnom-cli without waiting for it; its output goes to files.
  pid_t Start(std::vector<std::string> args) {
    const int outFd =
        ::open((tmp / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int errFd =
        ::open((tmp / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t child = test::StartCli(std::move(args), outFd, errFd, state, workingFolder);
    ::close(outFd);
    ::close(errFd);
    return child;
  }

  CliResult Wait(pid_t child) {
    CliResult result;
    result.exitCode = test::WaitForExit(child);
    result.out = test::ReadFile(tmp / "stdout");
    result.err = test::ReadFile(tmp / "stderr");
    return result;
  }

  // The dry run of `args` (a run command), then the run: both done, with the
  // same lines but the summaries, whose words differ. The run's result.
  CliResult PlannedThenDone(const std::vector<std::string>& args) {
    std::vector<std::string> dry = args;
    dry.insert(dry.begin() + 1, "-n");
    const CliResult planned = Cli(dry);
    EXPECT_EQ(planned.exitCode, 0) << planned.err;
    const CliResult done = Cli(args);
    EXPECT_EQ(done.exitCode, 0) << done.err;
    std::vector<std::string> a = planned.OutLines(), b = done.OutLines();
    EXPECT_FALSE(a.empty());
    if (!a.empty() && !b.empty()) {
      a.pop_back();
      b.pop_back();
    }
    EXPECT_EQ(a, b);
    return done;
  }

  test::TempTree tmp;
  std::string src = tmp / "src", out = tmp / "out", state = tmp / "state";
  std::string workingFolder;  // where flarnom-cli starts; empty: the test's own
};

}  // namespace flarnom
