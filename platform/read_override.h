#pragma once
// Whether the kernel lets this process read every regular file in a folder,
// whatever each file's own permission bits and access lists say. A dry run
// then need not ask the system about each file before foreseeing its copy:
// on a large tree that question is most of the dry run's time.

namespace flarnom {

// The process's side, read once a run: it holds CAP_DAC_OVERRIDE or
// CAP_DAC_READ_SEARCH in the first user namespace (where every file's owner
// and group are mapped, as the kernel requires for either to apply), and no
// security module that checks each file's permission (SELinux enforcing,
// Smack) is active. False whenever one of these cannot be read.
bool ProcessOverridesReadPermission();

// The folder's side: its file system leaves read permission to the kernel's
// common check, which those capabilities pass (not so a network or FUSE file
// system, which may ask a server, or an overlay, which asks its layers).
bool FolderUsesCommonReadCheck(int folderFd);

}  // namespace flarnom
