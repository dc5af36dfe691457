#pragma once
// What a folder gives every file made in it beyond the permission bits asked
// for: a group (its own where it is set-group-ID or the mount says so) and an
// access ACL inherited from its default ACL. The kernel gives every file this
// process makes there the same, so the copies into one folder ask the first
// of them and take its answer.

#include <sys/types.h>

#include <mutex>

namespace flarnom {

// What a file just made was given by its folder.
struct InheritedAccess {
  gid_t group = 0;
  bool accessAcl = false;  // an access ACL beyond the permission bits
};

// Asked of the file `fd` itself: 0 or the reason.
int AskInheritedAccess(int fd, InheritedAccess& out);

// One folder's answer, shared by the threads that make copies into it.
class FolderInheritance {
 public:
  // What `fd`, a file just made in the folder, was given: asked of it unless
  // an earlier file already told. 0 or the reason (then asked again next time).
  int Of(int fd, InheritedAccess& out);

 private:
  std::mutex mutex_;
  bool known_ = false;
  InheritedAccess given_;
};

}  // namespace flarnom
