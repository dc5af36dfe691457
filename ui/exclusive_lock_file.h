#pragma once
// An exclusive advisory lock (flock) on a file, held until the object goes
// away. The kernel drops it the moment its process ends, however it ends, so
// a crashed holder never leaves a stale lock behind.

#include <QString>

#include "platform/unique_fd.h"

namespace flarnom {

class ExclusiveLockFile {
 public:
  enum class Outcome {
    kAcquired,       // this object holds the lock now
    kHeldElsewhere,  // another open of the file holds it
    kUnavailable,    // the file cannot be opened or locked at all
  };

  explicit ExclusiveLockFile(QString path);
  ExclusiveLockFile(const ExclusiveLockFile&) = delete;
  ExclusiveLockFile& operator=(const ExclusiveLockFile&) = delete;

  // Creates the file when missing and tries the lock without waiting.
  Outcome TryAcquire();

 private:
  QString path_;
  UniqueFd fd_;  // closing the last descriptor releases the lock
};

}  // namespace flarnom
