#pragma once
// Reading through a symbolic link that another user owns. Such a link is
// followed only as far as its owner could follow it: root renaming a user's
// tree into that user's folder must not hand the user a copy of a file the
// user may not read (a link to /etc/shadow), as the kernel's
// protected_symlinks rule keeps a link in a shared folder from leading a
// privileged process anywhere. A user's own links are followed as ever.
//
// Root opens what such a link leads to with the link owner's file system
// identity (uid, gid, groups), on its own thread only, so the kernel judges
// every folder on the way; another user, who cannot take that identity, reads
// it only when the file's own bits let the link's owner read it.

#include <sys/types.h>

namespace flarnom {

// Opens `name` of `dirFd` for reading with `flags` (O_RDONLY and more; a
// link is followed). 0 and `fd`, or the error: kLinkOwnerCannotRead for a
// link whose owner may not read what it leads to.
int OpenForReading(int dirFd, const char* name, int flags, int& fd);

// What OpenForReading would meet, found without opening: 0, or why not.
int LinkAwareReadRefusal(int dirFd, const char* name);

}  // namespace flarnom
