#include "ui/exclusive_lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <QFile>

namespace flarnom {

ExclusiveLockFile::ExclusiveLockFile(QString path) : path_(std::move(path)) {}

ExclusiveLockFile::~ExclusiveLockFile() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

ExclusiveLockFile::Outcome ExclusiveLockFile::TryAcquire() {
  if (fd_ >= 0) return Outcome::kAcquired;
  // Close-on-exec, so no child process ever inherits the lock.
  int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Outcome::kUnavailable;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    fd_ = fd;
    return Outcome::kAcquired;
  }
  bool held = errno == EWOULDBLOCK;
  ::close(fd);
  return held ? Outcome::kHeldElsewhere : Outcome::kUnavailable;
}

}  // namespace flarnom
