#pragma once
// Names that are not UTF-8, read in a legacy encoding (GB18030, Big5,
// Shift_JIS, any ICU knows): zips made on Windows, old CDs. The listing reads
// them as GB18030 (platform/folder_listing.h); a walk that repairs names in
// another encoding reads them again in it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_listing.h"

namespace flarnom {

// A repair's source encoding is one name ICU knows ("GB18030", "Big5"), or
// two joined by ":" for names that a program read in the second and wrote
// as UTF-8: "GB18030:IBM437" is what unzip makes of a zip from Chinese
// Windows (说明.txt comes out as ╦╡├≈.txt).
inline constexpr char kMisreadSeparator = ':';

// Whether ICU knows the encoding of that name (both, for a pair).
bool IsKnownEncoding(const std::string& charset);

// `bytes` in `charset`, in the internal code page; nullopt when they are not valid in it.
std::optional<std::string> DecodeLegacyName(std::string_view bytes, const std::string& charset);

// Every entry whose disk name is not UTF-8 takes its text in `charset`, or
// becomes unconvertible when it has none there. With a pair, a UTF-8 name
// whose characters all have bytes in the second encoding, one of them 0xB0
// or more, and whose bytes read in the first, takes that text too (as its
// repairedName): it is repaired as
// a name that is not UTF-8 is, and any other UTF-8 name stays as it is.
void RereadLegacyNames(std::vector<FolderEntry>& entries, const std::string& charset);

}  // namespace flarnom
