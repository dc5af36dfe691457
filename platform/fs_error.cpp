#include "platform/fs_error.h"

#include <cstring>

namespace flarnom {

std::string FsReason(int error) {
  switch (error) {
    case kInvalidName: return "not a valid file name";
    case kNotRegularFile: return "not a regular file";
    case kUnconvertibleName: return "the name is not valid UTF-8";
    case kLinkInTheWay: return "a symbolic link stands in its place; links are not followed here";
    case kNotOurs: return "it belongs to another user or others may write it";
    default: {
      // English whatever the locale (the window's sets LC_MESSAGES), as strerror gives it in C.
      const char* text = strerrordesc_np(error);
      return text ? text : "Unknown error " + std::to_string(error);
    }
  }
}

}  // namespace flarnom
