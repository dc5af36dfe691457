/*
 * Closes the descriptor an OpenFolder holds and moves it between objects; the source then holds
 * -1, which is never closed.
 */
#include "platform/open_folder.h"

#include <unistd.h>

namespace flarnom {

OpenFolder::~OpenFolder() {
  if (fd_ >= 0) ::close(fd_);
}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

}  // namespace flarnom
