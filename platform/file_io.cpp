/*
 * Reads whole files up to a bound, reads just the two ends of a file, replaces a file in one step
 * and creates folder chains. Both bounded reads go through ReadBounded, which checks the opened
 * descriptor rather than the path, so the file examined is the file read. WriteFileAtomically
 * fills a temporary file beside its target and renames it only once its bytes are flushed, so a
 * reader sees the old content or the new.
 */
#include "platform/file_io.h"

#include "platform/fs_error.h"
#include "platform/sys_calls.h"
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace flarnom {
namespace {

// The file a write to `path` should replace: a symbolic link is followed so
// that the link stays and the file it leads to gets the new content.
void SyncFolder(const std::string& folder) {
  // Flushing the folder makes a rename in it last through a power loss. This is best effort: the
  // new file is already in place, so a failure here is not reported.
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

BoundedRead ReadBounded(const std::string& path, std::size_t maxBytes, bool ownOnly) {
  BoundedRead result;
  // O_NONBLOCK: opening a named pipe must not wait for a writer.
  UniqueFd file(::open(path.c_str(),
                       O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (ownOnly ? O_NOFOLLOW : 0)));
  if (file.get() < 0) {
    // With O_NOFOLLOW, open reports a link as the last part of the path with ELOOP.
    result.error = ownOnly && errno == ELOOP ? kLinkInTheWay : errno;
    result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    return result;
  }
  struct stat st;
  if (::fstat(file.get(), &st) != 0) {
    result.error = errno;
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return result;
  }
  if (ownOnly && st.st_uid != ::geteuid()) {
    result.error = kNotOurs;
    return result;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    result.status = ReadStatus::TooLarge;
    return result;
  }
  // The size may change while reading; the bound holds whatever it says.
  std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    // The buffer starts one byte larger than the file, so an unchanged file reaches its end
    // without growing it. With maxBytes 100, a file that grows from 10 bytes takes the buffer
    // through 11, 22, 44, 88 and 101; filling all 101 proves it too large.
    if (filled == bytes.size()) {
      if (bytes.size() > maxBytes) {
        result.status = ReadStatus::TooLarge;
        return result;
      }
      bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    }
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = errno;
      return result;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > maxBytes) {
    result.status = ReadStatus::TooLarge;
    return result;
  }
  bytes.resize(filled);
  result.bytes = std::move(bytes);
  result.status = ReadStatus::Read;
  return result;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = sys::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

BoundedRead ReadWholeFileBounded(const std::string& path, std::size_t maxBytes) {
  return ReadBounded(path, maxBytes, false);
}

BoundedRead ReadOwnFileBounded(const std::string& path, std::size_t maxBytes) {
  return ReadBounded(path, maxBytes, true);
}

FileEnds ReadFileEnds(const std::string& path, std::size_t bytes) {
  FileEnds result;
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
  struct stat st;
  if (file.get() < 0 || ::fstat(file.get(), &st) != 0) {
    result.error = errno;
    result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return result;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  // Reads `count` bytes from offset `at`. A file cut short meanwhile gives fewer bytes and still
  // counts as success.
  const auto readAt = [&](std::string& out, std::size_t at, std::size_t count) {
    out.assign(count, '\0');
    std::size_t filled = 0;
    while (filled < count) {
      const ssize_t got =
          ::pread(file.get(), out.data() + filled, count - filled, static_cast<off_t>(at + filled));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) break;  // shorter now than it said
      filled += static_cast<std::size_t>(got);
    }
    out.resize(filled);
    return true;
  };
  // With `bytes` 100, a file of 200 comes whole in `head`; one of 250 gives bytes 0 to 99 and 150
  // to 249, so the ends never overlap.
  const bool whole = size <= 2 * bytes;
  if (!readAt(result.head, 0, whole ? size : bytes) ||
      (!whole && !readAt(result.tail, size - bytes, bytes))) {
    result.error = errno;
    return result;
  }
  result.status = ReadStatus::Read;
  return result;
}

int WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string& target = path;
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

  // A link or another user's file in its place is not ours to replace: a
  // link planted in a shared folder would lead the write to someone's file.
  struct stat old;
  const bool replacing = ::lstat(target.c_str(), &old) == 0;
  if (replacing && S_ISLNK(old.st_mode)) return kLinkInTheWay;
  if (replacing && (!S_ISREG(old.st_mode) || old.st_uid != ::geteuid())) return kNotOurs;

  std::string temp;
  int fd = -1;
  // O_EXCL refuses a name already taken, perhaps by a leftover or another thread of this process,
  // so the next number is tried. Other errors end the loop at once.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp =
        folder + "." + base + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return errno;
  UniqueFd file(fd);

  const auto fail = [&temp] {
    // Saved first, as unlink may overwrite errno.
    const int error = errno;
    ::unlink(temp.c_str());
    return error;
  };
  if (!WriteAll(file.get(), bytes)) return fail();
  // Creation applied the umask, and fchmod does not. Setting the bits after the write also matters
  // because writing can clear the set-user-ID and set-group-ID bits.
  if (replacing) ::fchmod(file.get(), old.st_mode & 07777);
  // Must come before the rename: otherwise a crash could leave the new name on a file whose bytes
  // never reached the disk.
  if (::fsync(file.get()) != 0) return fail();
  if (file.Close() != 0) return fail();
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail();
  SyncFolder(folder);
  return 0;
}

// For /a/b/c this makes /a, then /a/b, then the folder itself. Errors on the way are ignored, as
// those folders mostly exist; a real obstacle makes the last mkdir fail too.
int CreateFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0777);
  }
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  const int error = errno;
  struct stat st;
  // stat follows links, so a link to a folder counts as the folder. The error of mkdir was kept
  // because this call may change errno.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  return error;
}

}  // namespace flarnom
