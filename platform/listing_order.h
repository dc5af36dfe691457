#pragma once
// The order in which a folder's entries are handled: as NTFS lists a folder,
// names compared as UTF-16 code units after upper-casing each unit by NTFS's
// own table (platform/ntfs_upcase.h), so counters and "first met" follow the
// names a user sees rather than a hash order.

#include <vector>

#include "platform/folder_listing.h"

namespace flarnom {

void SortAsListed(std::vector<FolderEntry>& entries);

}  // namespace flarnom
