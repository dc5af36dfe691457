#pragma once
// flarnom-cli started as a separate process, as a shell would start it.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace flarnom::test {

// Starts flarnom-cli with `args`, its stdout on `outFd` and its stderr on
// `errFd`, without waiting for it. Its run journals go below `stateHome`
// (the test's own folder), never into the user's. It works in `folder` when
// one is given.
inline pid_t StartCli(std::vector<std::string> args, int outFd, int errFd,
                      const std::string& stateHome, const std::string& folder = {}) {
  args.insert(args.begin(), FLARNOM_CLI_PATH);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

// The exit code of a finished child; -1 when a signal ended it.
inline int WaitForExit(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace flarnom::test
