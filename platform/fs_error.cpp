/*
 * Turns an error code into a message by trying the program's own codes first, then codes that
 * carry a refused character, and last the system's errno descriptions.
 */
#include "platform/fs_error.h"

#include <cstring>

namespace flarnom {

std::string FsReason(int error) {
  switch (error) {
    case kInvalidName: return "not a valid file name";
    case kNotRegularFile: return "not a regular file";
    case kUnconvertibleName: return "the name is not valid UTF-8";
    case kLinkInTheWay: return "a symbolic link stands in its place; links are not followed here";
    case kDeviceName:
      return "the target's file system does not allow this name: Windows keeps it for a device";
    case kTrailingDotOrBlank:
      return "the target's file system does not allow a name that ends in a dot or a blank";
    case kNotAsciiName:
      return "the target's file system takes only ASCII letters, digits and signs in a name";
    case kNotOurs: return "it belongs to another user or others may write it";
    case kSourceChanged: return "it was cut or rewritten while it was copied";
    case kLinkOwnerCannotRead:
      return "it is a symbolic link to a file its owner may not read; it is not followed";
    default: {
      // A negative result means the code carries no character. Values 0 to 31 have no printable
      // form, so they share one general message, while a code carrying ':' quotes it.
      if (const int c = RefusedCharOf(error); c >= 0) {
        return c < 0x20 ? "the target's file system does not allow control characters in a name"
                        : "the target's file system does not allow '" +
                              std::string(1, static_cast<char>(c)) + "' in a name";
      }
      // English whatever the locale (the window's sets LC_MESSAGES), as strerror gives it in C.
      const char* text = strerrordesc_np(error);
      // The lookup gives null for a number it does not know, and a std::string must not be built
      // from null.
      return text ? text : "Unknown error " + std::to_string(error);
    }
  }
}

}  // namespace flarnom
