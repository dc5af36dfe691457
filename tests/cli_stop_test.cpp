// flarnom-cli run stopped from outside: by a signal or by a closed output
// pipe. It stops after the current file, reports what it did, and every file
// it counted is in the target.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <thread>

#include "cli_process.h"
#include "platform/failure_injector.h"
#include "temp_tree.h"

namespace flarnom {
namespace {

constexpr int kFiles = 20000;

class CliStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(src);
    for (int i = 0; i < kFiles; ++i) test::WriteFile(src + "/f" + std::to_string(i) + ".txt");
  }

  // Starts `flarnom-cli run` with stdout to `outFd` and stderr to a file.
  pid_t StartRun(int outFd, bool dryRun = false) {
    const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<std::string> args = {"run", "--name-mode", "after", "--name", "X", src, target};
    if (dryRun) args.insert(args.begin() + 1, "--dry-run");
    const pid_t child = test::StartCli(args, outFd, errFd, tmp / "state");
    ::close(errFd);
    return child;
  }

  std::size_t FilesInTarget() const {
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(target, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
      ++n;
    }
    return n;
  }

  // Waits until the run has made some copies, so that a stop lands mid-way.
  void WaitForSomeCopies() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (FilesInTarget() < 20 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  static int Wait(pid_t child) { return test::WaitForExit(child); }

  // The count in "files handled: N, failures: 0" of `text`.
  static long HandledIn(const std::string& text) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("files handled: (\\d+), failures: 0"))) return -1;
    return std::stol(m[1]);
  }

  test::TempTree tmp;
  std::string src = tmp / "src", target = tmp / "target", errPath = tmp / "stderr";
};

TEST_F(CliStopTest, ASignalStopsAfterTheCurrentFileWithTheSummary) {
  const struct {
    int signal;
    int exitCode;
    const char* name;
  } cases[] = {{SIGINT, 130, "SIGINT"}, {SIGTERM, 143, "SIGTERM"}, {SIGHUP, 143, "SIGHUP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(target);
    const std::string outPath = tmp / "stdout";
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t child = StartRun(out);
    ::close(out);
    WaitForSomeCopies();
    ::kill(child, c.signal);
    EXPECT_EQ(Wait(child), c.exitCode);
    const std::string stdoutText = test::ReadFile(outPath);
    EXPECT_NE(test::ReadFile(errPath).find(std::string("stopped by ") + c.name), std::string::npos);
    const long handled = HandledIn(stdoutText);
    EXPECT_GT(handled, 0);
    EXPECT_LT(handled, kFiles);
    // Each handled file is in the target under its new name, and only those.
    EXPECT_EQ(static_cast<long>(FilesInTarget()), handled);
  }
}

// A signal while the last file is named stops nothing: the run did all it
// had to, and exits as a whole run does.
TEST_F(CliStopTest, ASignalDuringTheLastFileLeavesTheRunWhole) {
  const std::string one = tmp / "one", oneTarget = tmp / "one-out";
  test::WriteFile(one + "/only.txt", "O");
  FailureInjector::Instance();  // takes the environment now, before it holds the fault
  ::setenv("FLARNOM_FAULTS", "link:0:delay=1500:path=/one-out/", 1);
  const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::string outPath = tmp / "stdout";
  const int outFd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t child = test::StartCli({"run", "--name-mode", "after", "--name", "X", one, oneTarget},
                                     outFd, errFd, tmp / "state");
  ::unsetenv("FLARNOM_FAULTS");
  ::close(errFd);
  ::close(outFd);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // into the waiting link
  ::kill(child, SIGINT);
  EXPECT_EQ(Wait(child), 0);
  const std::string err = test::ReadFile(errPath);
  EXPECT_EQ(err.find("stopped by"), std::string::npos) << err;
  EXPECT_NE(err.find("SIGINT came after the last file"), std::string::npos) << err;
  EXPECT_EQ(HandledIn(test::ReadFile(outPath)), 1);
  const auto copies = test::TreeContents(oneTarget);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies.begin()->second, "O");
}

// A signal that comes once the survey has listed every folder (here while it
// prints a list longer than a pipe holds) stops nothing: the count is whole,
// and the survey exits as one that ran to its end.
TEST_F(CliStopTest, ASignalAfterTheSurveysLastFolderLeavesItWhole) {
  const std::string many = tmp / "many";
  constexpr int kExtensions = 3000;  // lines of about 35 bytes: far more than the pipe holds
  for (int i = 0; i < kExtensions; ++i) {
    test::WriteFile(many + "/f." + std::string(30, 'e') + std::to_string(i));
  }
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  // A pipe of one page: the writer's next write waits with nothing written yet.
  const int pipeSize = ::fcntl(pipeFds[1], F_SETPIPE_SZ, 4096);
  ASSERT_GT(pipeSize, 0);
  const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t child = test::StartCli({"survey", many}, pipeFds[1], errFd, tmp / "state");
  ::close(pipeFds[1]);
  ::close(errFd);
  // A full pipe: the walk is done, and the list waits to be read.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int queued = 0;
  while ((::ioctl(pipeFds[0], FIONREAD, &queued), queued) < pipeSize &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(test::CatchesSignal(child, SIGINT));
  // The pipe full: the signal comes into the write that waits for room
  // (write is system call 1 on x86-64; elsewhere the wait above must do).
  const std::string inCall = "/proc/" + std::to_string(child) + "/syscall";
  while (test::ReadFile(inCall).rfind("1 ", 0) != 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(child, SIGINT);
  std::string out;
  char buffer[65536];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  EXPECT_EQ(Wait(child), 0);
  // Every line: the signal came while the list was written into the full
  // pipe, and a write it interrupts goes on (stdio would drop its buffer).
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), kExtensions + 1);
  EXPECT_NE(out.find("\n文件数:" + std::to_string(kExtensions) + "\n"), std::string::npos);
  const std::string err = test::ReadFile(errPath);
  EXPECT_EQ(err.find("stopped by"), std::string::npos) << err;
}

TEST_F(CliStopTest, AClosedOutputPipeStopsTheRunWithTheSummaryOnStderr) {
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);  // the run must not hold the reading end
  const pid_t child = StartRun(pipeFds[1]);
  ::close(pipeFds[1]);
  char first[64];
  ASSERT_GT(::read(pipeFds[0], first, sizeof first), 0);  // as `| head -c 64` would
  ::close(pipeFds[0]);
  EXPECT_EQ(Wait(child), 141);
  const std::string err = test::ReadFile(errPath);
  EXPECT_NE(err.find("the output cannot be written"), std::string::npos) << err;
  const long handled = HandledIn(err);
  EXPECT_GT(handled, 0);
  EXPECT_LT(handled, kFiles);
  EXPECT_EQ(static_cast<long>(FilesInTarget()), handled);
}

// A dry run's summary says what would be done, also when its output is gone.
TEST_F(CliStopTest, AClosedOutputPipeStopsADryRunWithItsOwnSummary) {
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  const pid_t child = StartRun(pipeFds[1], /*dryRun=*/true);
  ::close(pipeFds[1]);
  char first[64];
  ASSERT_GT(::read(pipeFds[0], first, sizeof first), 0);
  ::close(pipeFds[0]);
  EXPECT_EQ(Wait(child), 141);
  const std::string err = test::ReadFile(errPath);
  EXPECT_NE(err.find("the output cannot be written"), std::string::npos) << err;
  EXPECT_NE(err.find("dry run, nothing changed: files to handle: "), std::string::npos) << err;
  EXPECT_EQ(err.find("files handled"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace flarnom
