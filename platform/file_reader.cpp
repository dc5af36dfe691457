#include "platform/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace flarnom {
namespace {

// Errors that mean nothing is found under the name.
bool MeansNoFile(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG;
}

[[noreturn]] void ThrowSystemError(int error) {
  throw std::system_error(error, std::system_category());
}

}  // namespace

std::optional<FileReader> FileReader::OpenRegular(int folderFd, const std::string& utf8Path) {
  // Look first, so that a folder (which open() would accept) or a pipe (on
  // which open() would wait for a writer) is never opened.
  struct stat info {};
  if (fstatat(folderFd, utf8Path.c_str(), &info, 0) != 0) {
    if (MeansNoFile(errno)) return std::nullopt;
    ThrowSystemError(errno);
  }
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  // Non-blocking in case the name was replaced by a pipe since the look.
  UniqueFd fd(openat(folderFd, utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) {
    if (MeansNoFile(errno)) return std::nullopt;
    ThrowSystemError(errno);
  }
  if (fstat(fd.get(), &info) != 0) ThrowSystemError(errno);
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return FileReader(std::move(fd));
}

std::size_t FileReader::Read(std::span<char> buffer) {
  for (;;) {
    const ssize_t n = read(fd_.get(), buffer.data(), buffer.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) ThrowSystemError(errno);
  }
}

void FileReader::Rewind() {
  if (lseek(fd_.get(), 0, SEEK_SET) != 0) ThrowSystemError(errno);
}

}  // namespace flarnom
