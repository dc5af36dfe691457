#pragma once
// Folders that only the process's own user may change: the journal folder,
// the single-instance lock's folder. Whoever else may write into a folder can
// rename, swap or plant what it holds, so such a folder is refused.

#include <string>

#include "platform/open_folder.h"

namespace flarnom {

// Whether the open folder belongs to the process's user and no one else may
// write into it: 0 with `ours` set, or the reason it cannot be told.
int FolderIsOurs(const OpenFolder& folder, bool& ours);

// Makes the folder `diskPath` (its parent must be there) readable and
// writable by its owner only, or opens it when it is there, without
// following a link: 0 with `out` open, kNotOurs when it belongs to another
// user or others may enter or write it, or the reason.
int OpenPrivateFolder(const std::string& diskPath, OpenFolder& out);

// Waits for the exclusive lock of the open folder, held until it is closed.
// 0 or the reason.
int WaitForFolderLock(const OpenFolder& folder);

}  // namespace flarnom
