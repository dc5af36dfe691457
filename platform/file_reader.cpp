#include "platform/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace flarnom {
namespace {

// Errors that mean nothing is found under the name.
bool MeansNoFile(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG;
}

}  // namespace

int FileReader::OpenRegular(int folderFd, const std::string& utf8Path,
                            std::optional<FileReader>& out) {
  out.reset();
  // Look first, so that a folder (which open() would accept) or a pipe (on
  // which open() would wait for a writer) is never opened.
  struct stat info {};
  if (fstatat(folderFd, utf8Path.c_str(), &info, 0) != 0) {
    return MeansNoFile(errno) ? 0 : errno;
  }
  if (!S_ISREG(info.st_mode)) return 0;
  // Non-blocking in case the name was replaced by a pipe since the look.
  UniqueFd fd(openat(folderFd, utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) {
    return MeansNoFile(errno) ? 0 : errno;
  }
  if (fstat(fd.get(), &info) != 0) return errno;
  if (S_ISREG(info.st_mode)) out.emplace(FileReader(std::move(fd)));
  return 0;
}

int FileReader::Read(std::span<char> buffer, std::size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = read(fd_.get(), buffer.data(), buffer.size());
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int FileReader::Rewind() { return lseek(fd_.get(), 0, SEEK_SET) == 0 ? 0 : errno; }

}  // namespace flarnom
