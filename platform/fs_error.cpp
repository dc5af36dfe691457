#include "platform/fs_error.h"

#include <cstring>

namespace flarnom {

std::string FsReason(int error) {
  switch (error) {
    case kInvalidName: return "not a valid file name";
    case kNotRegularFile: return "not a regular file";
    case kUnconvertibleName: return "the name is not valid UTF-8";
    case kLinkInTheWay: return "a symbolic link stands in its place; links are not followed here";
    default: {
      // The GNU strerror_r: thread-safe, may return a static text instead of filling buf.
      char buf[128];
      return strerror_r(error, buf, sizeof buf);
    }
  }
}

}  // namespace flarnom
