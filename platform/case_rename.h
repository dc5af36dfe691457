#pragma once
// A change of case alone in a folder whose file system finds a name by its
// other cases, made without ever asking the driver to rename over the file
// itself: a FUSE driver there sees the new name as another, taken file (the
// kernel gets two inode numbers for the two lookups), and fusefat then frees
// the clusters of the very file it renames, whose data the next file written
// overwrites.

namespace flarnom {

class NoReplaceRename;
struct NameRules;

// Renames `from` to `to` (the same name but for case) in the folder
// `folderFd` (whose rules are `rules`) through a free name of its own: 0 or
// the reason. When the second step fails the file gets its old name back.
int RenameCaseThroughFreeName(NoReplaceRename& rename, int folderFd, const char* from,
                              const char* to, const NameRules& rules);

}  // namespace flarnom
