#pragma once
// Runs a piece of a test as the unprivileged user "nobody" in a child process,
// so that permission bits refuse what they would refuse a user (the tests run
// as root, for whom they refuse nothing).

#include <grp.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace flarnom::test {

inline constexpr uid_t kNobody = 65534;

// Gives what `work` returned in a child process, or "<child failed>". The child
// runs as "nobody" when `unprivileged`; its limits and signals are its own.
inline std::string RunInChild(const std::function<std::string()>& work, bool unprivileged) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "<child failed>";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    if (unprivileged &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(1);
    }
    const std::string out = work();
    ssize_t written = ::write(pipeFds[1], out.data(), out.size());
    ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
  }
  ::close(pipeFds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "<child failed>";
}

// Drops the capabilities that let root read and write any file, as a
// restricted service's root would run; true when done. For a child only.
inline bool DropFilePermissionOverrides() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  const uint32_t dropped = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  data[0].effective &= ~dropped;
  data[0].permitted &= ~dropped;
  return ::syscall(SYS_capset, &header, data) == 0;
}

inline std::string RunAsNobody(const std::function<std::string()>& work) {
  return RunInChild(work, true);
}

}  // namespace flarnom::test
