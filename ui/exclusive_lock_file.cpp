#include "ui/exclusive_lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <QFile>

namespace flarnom {

ExclusiveLockFile::ExclusiveLockFile(QString path) : path_(std::move(path)) {}

ExclusiveLockFile::Outcome ExclusiveLockFile::TryAcquire() {
  if (fd_.valid()) return Outcome::kAcquired;
  // Close-on-exec, so no child process ever inherits the lock. A link in its
  // place is not followed, and a file of another user's is not used: either
  // could be planted by whoever else may write the folder.
  UniqueFd fd(::open(QFile::encodeName(path_).constData(),
                     O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return Outcome::kUnavailable;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    return Outcome::kUnavailable;
  }
  int rc;
  do {
    rc = ::flock(fd.get(), LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return errno == EWOULDBLOCK ? Outcome::kHeldElsewhere : Outcome::kUnavailable;
  fd_ = std::move(fd);
  return Outcome::kAcquired;
}

}  // namespace flarnom
