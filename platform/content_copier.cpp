#include "platform/content_copier.h"
#include "platform/sys_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace flarnom {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

bool IsCopyRangeRefusal(int error) {
  return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL;
}

ContentError ReadFailed() { return {errno, true}; }
ContentError WriteFailed() { return {errno, false}; }

// copy_file_range does not say which side failed; these are the writing side's.
bool IsWriteError(int error) {
  return error == ENOSPC || error == EFBIG || error == EDQUOT || error == EROFS;
}

}  // namespace

ContentCopier::ContentCopier() = default;
ContentCopier::~ContentCopier() = default;

char* ContentCopier::Buffer() {
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  return buffer_.get();
}

ContentError ContentCopier::Copy(int from, int to, off_t size, bool sparse) {
  if (sparse) {
    const ContentError error = CopySparse(from, to, size);
    if (error.error != EINVAL) return error;
    // The file system cannot tell data from holes: copy it whole.
    if (::lseek(from, 0, SEEK_SET) != 0) return ReadFailed();
    if (sys::ftruncate(to, 0) != 0 || ::lseek(to, 0, SEEK_SET) != 0) return WriteFailed();
  }
  return CopyDense(from, to, size);
}

ContentError ContentCopier::CopyOn(int from, int to, off_t copied) {
  if (::lseek(from, copied, SEEK_SET) < 0) return ReadFailed();
  if (::lseek(to, copied, SEEK_SET) < 0) return WriteFailed();
  ContentError result = ReadWriteLoop(from, to, copied);
  result.copySize = copied;
  return result;
}

ContentError ContentCopier::CopyDense(int from, int to, off_t size) {
  off_t done = 0;
  if (!copyRangeRefused_) {
    while (done < size) {
      const ssize_t n = sys::copy_file_range(from, nullptr, to, nullptr,
                                             static_cast<std::size_t>(size - done), 0);
      if (n > 0) {
        done += n;
      } else if (n == 0) {
        break;  // shorter than it said (or a file system that fills it on read): read on
      } else if (errno == EINTR) {
        continue;
      } else if (done == 0 && IsCopyRangeRefusal(errno)) {
        copyRangeRefused_ = true;
        break;
      } else {
        return {errno, !IsWriteError(errno)};
      }
    }
    if (size > 0 && done == size) return {0, false, done};
  }
  // The descriptors' offsets stand where copy_file_range left them.
  ContentError result = ReadWriteLoop(from, to, done);
  result.copySize = done;
  return result;
}

// Data segments one by one (SEEK_DATA, SEEK_HOLE); the copy is given its full
// size first, so what lies between them stays a hole. EINVAL: the file system
// cannot seek by data.
ContentError ContentCopier::CopySparse(int from, int to, off_t size) {
  if (sys::ftruncate(to, size) != 0) return WriteFailed();
  for (off_t pos = 0; pos < size;) {
    const off_t data = ::lseek(from, pos, SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) break;  // only a hole is left
      return ReadFailed();
    }
    off_t hole = ::lseek(from, data, SEEK_HOLE);
    if (hole < 0) return ReadFailed();
    hole = std::min(hole, size);
    if (data >= hole) break;
    if (const ContentError error = CopyRange(from, to, data, hole); error.error) return error;
    pos = hole;
  }
  // Anything written past the size seen at the start follows.
  if (::lseek(from, size, SEEK_SET) < 0) return ReadFailed();
  if (::lseek(to, size, SEEK_SET) < 0) return WriteFailed();
  off_t end = size;
  ContentError result = ReadWriteLoop(from, to, end);
  result.copySize = end;
  return result;
}

ContentError ContentCopier::CopyRange(int from, int to, off_t start, off_t end) {
  while (!copyRangeRefused_ && start < end) {
    loff_t in = start, out = start;
    const ssize_t n =
        sys::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(end - start), 0);
    if (n > 0) {
      start += n;
    } else if (n == 0) {
      return {};  // the file ended early
    } else if (errno == EINTR) {
      continue;
    } else if (IsCopyRangeRefusal(errno)) {
      copyRangeRefused_ = true;
    } else {
      return {errno, !IsWriteError(errno)};
    }
  }
  while (start < end) {
    const ssize_t n = sys::pread(from, Buffer(), std::min<off_t>(end - start, kBufferSize), start);
    if (n == 0) return {};
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadFailed();
    }
    for (ssize_t written = 0; written < n;) {
      const ssize_t w = sys::pwrite(to, Buffer() + written, static_cast<std::size_t>(n - written),
                                    start + written);
      if (w < 0) {
        if (errno == EINTR) continue;
        return WriteFailed();
      }
      written += w;
    }
    start += n;
  }
  return {};
}

ContentError ContentCopier::ReadWriteLoop(int from, int to, off_t& written) {
  char* buffer = Buffer();
  for (;;) {
    const ssize_t n = sys::read(from, buffer, kBufferSize);
    if (n == 0) return {};
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadFailed();
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = sys::write(to, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return WriteFailed();
      }
      done += w;
      written += w;
    }
  }
}

}  // namespace flarnom
