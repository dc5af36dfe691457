#pragma once
// A file that gets its name only once it is complete, so that no one ever
// sees it half-written under a name, not even after the process is killed:
// an unnamed file (O_TMPFILE), or where the file system has none, a file under
// a temporary name of this program's own (kPartialPrefix). Such a file holds
// a lock while its maker lives; a later maker in the same folder removes every
// one whose lock is free, the leftovers of a killed run.

#include <sys/types.h>
#include <time.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/file_stamp.h"
#include "platform/no_replace_rename.h"
#include "platform/unique_fd.h"

namespace flarnom {

inline constexpr char kPartialPrefix[] = ".flarnom-partial-";

class UnnamedFile {
 public:
  UnnamedFile() = default;
  ~UnnamedFile() { Discard(); }
  UnnamedFile(const UnnamedFile&) = delete;
  UnnamedFile& operator=(const UnnamedFile&) = delete;

  bool valid() const { return fd_.valid() || !tempName_.empty(); }
  int fd() const { return fd_.get(); }
  // Removes it unless it was named.
  void Discard();

 private:
  friend class UnnamedFileMaker;
  UniqueFd fd_;           // open for writing until finished
  UniqueFd lock_;         // a temporary name's lock, held until it is named
  int folder_ = -1;       // not owned: the folder outlives the file
  std::string tempName_;  // empty for an unnamed file
};

class UnnamedFileMaker {
 public:
  // `unnamedFiles` false: always a temporary name (for file systems that
  // cannot be told apart in tests).
  explicit UnnamedFileMaker(bool unnamedFiles = true);

  // Makes a new empty file in `folderFd` (open for writing, permission bits
  // `mode` less the umask). 0 or the reason.
  int Create(int folderFd, mode_t mode, UnnamedFile& out);
  // Once written: closes it for writing, so that an error the close alone
  // tells (NFS, quotas) is heard, and gives it `times` (access, last write)
  // again, which a FUSE driver (fusefat) sets anew as the file is closed.
  // 0 or the reason.
  int Finish(UnnamedFile& file, const struct timespec times[2]);
  // Gives the finished file `name` in its folder: 0, EEXIST when the name is
  // taken (the file stays unnamed and can be named again), or the reason.
  // `stamp`, when given, gets the named file as it stands then.
  int Name(UnnamedFile& file, const char* name, FileStamp* stamp = nullptr);

 private:
  int CreateTemporary(int folderFd, mode_t mode, UnnamedFile& out);
  int LinkUnnamed(UnnamedFile& file, const char* name, FileStamp* stamp);
  void RemoveLeftovers(int folderFd);

  bool unnamedFiles_;
  bool emptyPathRefused_ = false;  // linkat(AT_EMPTY_PATH) needs a privilege: through /proc
  unsigned long tempCounter_ = 0;
  std::vector<std::pair<dev_t, ino_t>> swept_;  // folders already cleared of leftovers
  NoReplaceRename rename_;
};

}  // namespace flarnom
