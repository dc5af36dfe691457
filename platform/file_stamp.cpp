#include "platform/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>

namespace flarnom {
namespace {

int ToStamp(const struct stat& st, FileStamp& out) {
  out.device = st.st_dev;
  out.inode = st.st_ino;
  out.type = st.st_mode & S_IFMT;
  out.size = st.st_size;
  out.mtimeSeconds = st.st_mtim.tv_sec;
  out.mtimeNanoseconds = st.st_mtim.tv_nsec;
  out.ctimeSeconds = st.st_ctim.tv_sec;
  out.ctimeNanoseconds = st.st_ctim.tv_nsec;
  return 0;
}

}  // namespace

// Asked of the file system itself, not of what the kernel kept from an
// earlier answer: a FUSE driver (ntfs-3g) changes a file's change time when
// another of its links goes, after the kernel cached its attributes.
int StampEntry(int folderFd, const char* name, FileStamp& out) {
  struct statx stx;
  if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &stx) !=
      0) {
    return errno;
  }
  out.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
  out.inode = stx.stx_ino;
  out.type = stx.stx_mode & S_IFMT;
  out.size = static_cast<int64_t>(stx.stx_size);
  out.mtimeSeconds = stx.stx_mtime.tv_sec;
  out.mtimeNanoseconds = stx.stx_mtime.tv_nsec;
  out.ctimeSeconds = stx.stx_ctime.tv_sec;
  out.ctimeNanoseconds = stx.stx_ctime.tv_nsec;
  return 0;
}

int StampOpenFile(int fd, FileStamp& out) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  return ToStamp(st, out);
}

}  // namespace flarnom
