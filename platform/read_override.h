#pragma once
// Whether the kernel lets this process read every regular file in a folder,
// whatever each file's own permission bits and access lists say. A dry run
// then need not ask the system about each file before foreseeing its copy:
// on a large tree that question is most of the dry run's time (root's dry
// run of bench/'s tree A, 100,000 files, took 0.68 s instead of 1.57 s, CPU
// time 0.26 s instead of 0.59 s). Wherever it cannot be told for certain, the
// answer is no, and each file is asked.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/open_folder.h"

namespace flarnom {

// What /proc/self/mountinfo tells about the mounts a folder may sit on or hold.
struct MountTable {
  struct Mount {
    bool idMapped = false;         // mounted with an id mapping
    bool commonReadCheck = false;  // its file system leaves reading to the kernel's common check
  };
  std::unordered_map<uint64_t, Mount> mounts;  // by mount id
  // The folders that hold a mount point, by path from the process's root:
  // one of their entries may be a file or folder of another mount, maybe of
  // another kind. And the mounts they lie on (every mount's parent).
  std::unordered_set<std::string> holdMounts;
  std::unordered_set<uint64_t> holdMountsOn;
};
MountTable ParseMountTable(std::string_view mountinfo);

class ReadOverride {
 public:
  // Reads the process's side once: it holds CAP_DAC_OVERRIDE or
  // CAP_DAC_READ_SEARCH in the first user namespace (where every file's owner
  // and group are mapped, as the kernel requires for either to apply), and no
  // security module that checks each file's permission (SELinux, Smack) is
  // active; and the mount table.
  ReadOverride();

  // The folder's side, from its FolderStat: its file system leaves read
  // permission to the kernel's common check, which those capabilities pass
  // (not so a network or FUSE file system, which may ask a server, or an
  // overlay, which asks its layers); its mount maps no ids (an unmapped owner
  // takes the capabilities' power away); and no entry of it is a mount point,
  // which only a folder on a mount that holds mounts needs a system call to
  // tell (its path, from its descriptor: no path is walked, so no other mount,
  // a stale network one say, is ever touched).
  bool ReadsEveryFileIn(int folderFd, const FolderStat& folder) const;

 private:
  bool processOverrides_ = false;
  MountTable table_;
};

}  // namespace flarnom
