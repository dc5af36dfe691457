#include "ui/exclusive_lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <QFile>

namespace flarnom {

ExclusiveLockFile::ExclusiveLockFile(QString path) : path_(std::move(path)) {}

ExclusiveLockFile::Outcome ExclusiveLockFile::TryAcquire() {
  if (fd_.valid()) return Outcome::kAcquired;
  // Close-on-exec, so no child process ever inherits the lock.
  UniqueFd fd(::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!fd.valid()) return Outcome::kUnavailable;
  int rc;
  do {
    rc = ::flock(fd.get(), LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return errno == EWOULDBLOCK ? Outcome::kHeldElsewhere : Outcome::kUnavailable;
  fd_ = std::move(fd);
  return Outcome::kAcquired;
}

}  // namespace flarnom
