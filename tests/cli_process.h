#pragma once
// flarnom-cli started as a separate process, as a shell would start it.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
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

// What the process `pid` has open, as /proc shows each descriptor's file.
inline std::vector<std::string> OpenFiles(pid_t pid) {
  std::vector<std::string> files;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return files;
  for (dirent* e; (e = ::readdir(dir));) {
    char target[4096];
    const ssize_t n = ::readlinkat(::dirfd(dir), e->d_name, target, sizeof target);
    if (n > 0) files.emplace_back(target, static_cast<std::size_t>(n));
  }
  ::closedir(dir);
  return files;
}

// Whether the process `pid` has a handler of its own for `signal` yet: sent
// earlier, the signal would end it as the default action does.
inline bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
  }
  return false;
}

// Whether the process `pid` has ended (and waits to be reaped).
inline bool HasEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t state = text.rfind(") ");
  return state == std::string::npos || text[state + 2] == 'Z';
}

// The exit code of a finished child; -1 when a signal ended it.
inline int WaitForExit(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace flarnom::test
