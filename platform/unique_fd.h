#pragma once
// An open file descriptor that closes itself.

#include <unistd.h>

#include <cerrno>

namespace flarnom {

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }
  // Closes now and gives close's own error, 0 on success: a write may only
  // fail here (NFS, quotas), and a caller that wrote must hear of it.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

}  // namespace flarnom
