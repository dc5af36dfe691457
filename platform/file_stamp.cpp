#include "platform/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>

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

int StampEntry(int folderFd, const char* name, FileStamp& out) {
  struct stat st;
  if (::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  return ToStamp(st, out);
}

int StampOpenFile(int fd, FileStamp& out) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  return ToStamp(st, out);
}

}  // namespace flarnom
