#pragma once
// A file that gets its name only once it is complete, so that no one ever
// sees it half-written under a name, not even after the process is killed:
// an unnamed file (O_TMPFILE), or where the file system has none (FUSE, NFS,
// SMB), a file under a temporary name of this program's own:
// kPartialPrefix, the run's tag, a number. The tag is random and the run's
// journal keeps it before any such file is made, so that a file of that name
// is surely the run's: undo removes its run's, and a later maker removes
// those of the runs it is told of (TemporaryNames::earlier). Such a file holds
// a lock while its maker lives, and one whose lock is held is never removed;
// a file of the user's that merely starts like one is never touched.

#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_stamp.h"
#include "platform/no_replace_rename.h"
#include "platform/unique_fd.h"

namespace flarnom {

inline constexpr char kPartialPrefix[] = ".flarnom-partial-";
inline constexpr std::size_t kTemporaryTagLength = 16;

// The temporary names of one run's copies, and the leftovers it may remove.
struct TemporaryNames {
  std::string tag;                   // this run's (NewTemporaryTag); empty: none is made
  std::vector<std::string> earlier;  // tags of earlier runs, whose unlocked files may go
};

// A new random tag: kTemporaryTagLength lowercase hexadecimal digits.
std::string NewTemporaryTag();
// Whether `text` is a tag as NewTemporaryTag makes them.
bool IsTemporaryTag(std::string_view text);
// Whether `name` is a temporary name with the tag `tag`.
bool HasTemporaryTag(std::string_view name, std::string_view tag);
// Removes the files of `folderFd` whose names have the tag `tag` and whose
// locks are free; gives the names removed (to `removed`, when given).
void RemoveTemporaryFiles(int folderFd, std::string_view tag,
                          std::vector<std::string>* removed = nullptr);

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
  // `mode` less the umask). 0 or the reason. `names`: the run's temporary
  // names, for a file system without unnamed files; none: the process id
  // stands for the tag, and no leftover is removed.
  int Create(int folderFd, mode_t mode, UnnamedFile& out, const TemporaryNames* names = nullptr);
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
  int CreateTemporary(int folderFd, mode_t mode, UnnamedFile& out, const TemporaryNames* names);
  int LinkUnnamed(UnnamedFile& file, const char* name, FileStamp* stamp);
  void RemoveLeftovers(int folderFd, const TemporaryNames& names);

  bool unnamedFiles_;
  bool emptyPathRefused_ = false;  // linkat(AT_EMPTY_PATH) needs a privilege: through /proc
  unsigned long tempCounter_ = 0;
  std::vector<std::pair<dev_t, ino_t>> swept_;  // folders already cleared of leftovers
  NoReplaceRename rename_;
};

}  // namespace flarnom
