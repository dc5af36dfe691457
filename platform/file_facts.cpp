/*
 * Reads a file's size and times, opens a regular file for reading, and formats a time as local
 * text; the first two work relative to an open folder and report failure as an errno value.
 */
#include "platform/file_facts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "platform/sys_calls.h"

namespace flarnom {

int StatFileAt(int folderFd, const std::string& diskName, FileFacts& out) {
  struct stat st {};
  if (::fstatat(folderFd, diskName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  out.size = static_cast<uint64_t>(st.st_size);
  out.modified = st.st_mtim.tv_sec;
  out.changed = st.st_ctim.tv_sec;
  return 0;
}

int OpenForReading(int folderFd, const std::string& diskName, UniqueFd& out) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int fd = sys::openat(folderFd, diskName.c_str(), kFlags | O_NOATIME);
  // O_NOATIME is for the file's owner only.
  if (fd < 0 && errno == EPERM) fd = sys::openat(folderFd, diskName.c_str(), kFlags);
  if (fd < 0) return errno;
  // Owns the descriptor from here, so the early returns below close it; `out` changes only on
  // success.
  UniqueFd file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  // Reads block as usual from here on.
  if (::fcntl(fd, F_SETFL, O_RDONLY) != 0) return errno;
  out = std::move(file);
  return 0;
}

std::string LocalTimeText(int64_t seconds, const std::string& format) {
  const std::time_t t = seconds;
  std::tm local{};
  if (!::localtime_r(&t, &local)) return {};
  char buffer[256];
  // strftime gives 0 when the text with its terminator does not fit the 256 bytes, so too long a
  // result comes back empty, not cut.
  const std::size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &local);
  return std::string(buffer, n);
}

}  // namespace flarnom
