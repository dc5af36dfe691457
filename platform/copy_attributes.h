#pragma once
// What a copy takes from its source besides the bytes: permission bits (the
// set-user-ID and set-group-ID bits only where they grant nothing new), the
// access ACL and the "user." extended attributes, and the times.

#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace flarnom {

// The permission bits a copy owned by `copyOwner`:`copyGroup` may have: the
// set-user-ID bit only when the owners agree, the set-group-ID bit only when
// the groups agree too, as a copy must not run with rights its source had not.
mode_t CopyMode(const struct stat& source, uid_t copyOwner, gid_t copyGroup);

// Gives the freshly made copy `to` the attributes of `from` (`source` is its
// fstat): `mode` (from CopyMode), the access ACL and "user." attributes where
// the copy's file system takes them, then the times. `umask` is what creation
// stripped. Returns 0 or the reason.
int CopyAttributes(int from, const struct stat& source, int to, mode_t mode, mode_t umask);

// The group bits an access ACL really grants the owning group: its group
// entry limited by its mask. -1 when the ACL has no mask (the mode's group
// bits say it already).
int AclOwningGroupBits(acl_t acl);

}  // namespace flarnom
