#pragma once
// Errors of file system operations: an errno value (0 for success), or one of
// the codes below for what the system has no number for.

#include <string>

namespace flarnom {

// A new name that cannot be a file name anywhere: empty, "." or "..", holding
// "/" or NUL, or not convertible to UTF-8.
inline constexpr int kInvalidName = -1;
// A copy source that is not a regular file (a pipe, a device, a socket).
inline constexpr int kNotRegularFile = -2;
// A name on disk that is not valid UTF-8, so it has no form in the internal code page.
inline constexpr int kUnconvertibleName = -3;
// A symbolic link where a folder is opened: links are not followed there.
inline constexpr int kLinkInTheWay = -4;
// Names the target's file system refuses (platform/name_rules.h): a name
// Windows reserves for a device (CON, NUL, COM1, ...), a name ending in a dot
// or a blank, a name with a character other than ASCII where the driver
// takes none, and a name holding a character it refuses, whose code tells the
// character: kRefusedCharBase - the character.
inline constexpr int kDeviceName = -5;
inline constexpr int kTrailingDotOrBlank = -6;
inline constexpr int kNotAsciiName = -7;
inline constexpr int kRefusedCharBase = -1000;
inline constexpr int RefusedChar(unsigned char c) { return kRefusedCharBase - c; }
// The character of a RefusedChar code, or -1 for any other error.
inline constexpr int RefusedCharOf(int error) {
  return error <= kRefusedCharBase && error > kRefusedCharBase - 128 ? kRefusedCharBase - error
                                                                     : -1;
}
// Whether `error` is a name the target's file system refuses, known without asking it.
inline constexpr bool IsNameRuleRefusal(int error) {
  return error == kDeviceName || error == kTrailingDotOrBlank || error == kNotAsciiName ||
         RefusedCharOf(error) >= 0;
}
// A file or folder that belongs to another user, or that others may write.
inline constexpr int kNotOurs = -8;
// A copy source that was cut or rewritten while it was copied (a log rotated
// by copytruncate): its copy is neither the file as it was nor as it is.
inline constexpr int kSourceChanged = -9;
// A symbolic link whose owner may not read the file it leads to: it is not
// followed for a process that may (platform/link_access.h).
inline constexpr int kLinkOwnerCannotRead = -10;

// The reason for `error` as a readable text: English and ASCII in any locale.
std::string FsReason(int error);

}  // namespace flarnom
