#pragma once
// Errors of file system operations: an errno value (0 for success), or one of
// the codes below for what the system has no number for.

#include <string>

namespace flarnom {

// A new name that cannot be a file name here: empty, "." or "..", holding "/"
// or NUL, longer than 255 bytes in UTF-8, or not convertible to UTF-8.
inline constexpr int kInvalidName = -1;
// A copy source that is not a regular file (a pipe, a device, a socket).
inline constexpr int kNotRegularFile = -2;
// A name on disk that is not valid UTF-8, so it has no form in the internal code page.
inline constexpr int kUnconvertibleName = -3;
// A symbolic link where a folder is opened: links are not followed there.
inline constexpr int kLinkInTheWay = -4;
// A file or folder that belongs to another user, or that others may write.
inline constexpr int kNotOurs = -5;

// The reason for `error` as a readable text: English and ASCII in any locale.
std::string FsReason(int error);

}  // namespace flarnom
