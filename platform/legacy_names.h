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

// Whether ICU knows an encoding of that name.
bool IsKnownEncoding(const std::string& charset);

// `bytes` in `charset`, in the internal code page; nullopt when they are not valid in it.
std::optional<std::string> DecodeLegacyName(std::string_view bytes, const std::string& charset);

// Every entry whose disk name is not UTF-8 takes its text in `charset`, or
// becomes unconvertible when it has none there.
void RereadLegacyNames(std::vector<FolderEntry>& entries, const std::string& charset);

}  // namespace flarnom
