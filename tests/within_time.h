#pragma once
// Runs a part of a test in a child process that is given a time limit, for
// parts that call into a driver that may hang (a FUSE file system): the test
// goes on when the limit passes, however the driver behaves. The child's
// failures are printed as it meets them; its exit code says whether it had any.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace flarnom::test {

enum class ChildEnd { Passed, Failed, TimedOut };

// `release` frees what the child may wait on for ever (a FUSE request is
// answered only by its driver) before the killed child is waited for.
inline ChildEnd RunWithin(std::chrono::seconds limit, const std::function<void()>& body,
                          const std::function<void()>& release) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  if (child < 0) return ChildEnd::Failed;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      release();
      ::waitpid(child, &status, 0);
      return ChildEnd::TimedOut;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::Passed : ChildEnd::Failed;
}

}  // namespace flarnom::test
