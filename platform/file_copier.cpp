#include "platform/file_copier.h"

#include "platform/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/fs_error.h"

namespace flarnom {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

// The process's umask without changing it (umask() would, for a moment, for
// every thread). When it cannot be read, assume it strips everything, so the
// bits are always set explicitly.
mode_t ReadUmask() {
  mode_t mask = 0777;
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value) & 0777;
        break;
      }
    }
    std::fclose(status);
  }
  return mask;
}

bool IsCopyRangeRefusal(int error) {
  return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL;
}

}  // namespace

FileCopier::FileCopier() : umask_(ReadUmask()) {}
FileCopier::~FileCopier() = default;

int FileCopier::Copy(int fromDir, const char* fromName, int toDir, const char* toName) {
  // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below.
  UniqueFd source(::openat(fromDir, fromName, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (source.get() < 0) return errno;
  struct stat st;
  if (::fstat(source.get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return kNotRegularFile;

  const mode_t mode = st.st_mode & 07777;
  UniqueFd target(
      ::openat(toDir, toName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
  if (target.get() < 0) return errno;  // EEXIST: refused, and what is there stays

  int error = CopyContent(source.get(), target.get(), st.st_size);
  // Creation stripped the umask's bits (and the special bits may not survive it).
  if (!error && (mode & (umask_ | 07000)) && ::fchmod(target.get(), mode) != 0) error = errno;
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (!error && ::futimens(target.get(), times) != 0) error = errno;
  const int closeError = target.Close();
  if (!error) error = closeError;
  if (error) ::unlinkat(toDir, toName, 0);  // the copy is ours: created exclusively
  return error;
}

int FileCopier::CopyContent(int from, int to, off_t size) {
  off_t done = 0;
  if (!copyRangeRefused_) {
    while (done < size) {
      const ssize_t n =
          ::copy_file_range(from, nullptr, to, nullptr, static_cast<std::size_t>(size - done), 0);
      if (n > 0) {
        done += n;
      } else if (n == 0) {
        break;  // shorter than it said (or a file system that fills it on read): read on
      } else if (errno == EINTR) {
        continue;
      } else if (done == 0 && IsCopyRangeRefusal(errno)) {
        copyRangeRefused_ = true;
        break;
      } else {
        return errno;
      }
    }
    if (size > 0 && done == size) return 0;
  }
  // The descriptors' offsets stand where copy_file_range left them.
  return ReadWriteLoop(from, to);
}

int FileCopier::ReadWriteLoop(int from, int to) {
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  for (;;) {
    const ssize_t n = ::read(from, buffer_.get(), kBufferSize);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t written = 0; written < n;) {
      const ssize_t w = ::write(to, buffer_.get() + written, static_cast<std::size_t>(n - written));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      written += w;
    }
  }
}

}  // namespace flarnom
