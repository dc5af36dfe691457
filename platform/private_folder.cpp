/*
 * Judges a folder by its open descriptor and not by its path, so the owner and mode read belong to
 * the very folder the caller goes on to use.
 */
#include "platform/private_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs_error.h"

namespace flarnom {

int FolderIsOurs(const OpenFolder& folder, bool& ours) {
  struct stat st;
  if (::fstat(folder.fd(), &st) != 0) return errno;
  // Others may still read: mode 0750 passes here, while OpenPrivateFolder refuses it.
  ours = st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  return 0;
}

int OpenPrivateFolder(const std::string& diskPath, OpenFolder& out) {
  // A folder already there is no failure yet; the owner and mode check below decides.
  if (::mkdir(diskPath.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  const int fd = ::open(diskPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? kLinkInTheWay : errno;
  out = OpenFolder(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  // Made by someone else before us, or opened to others: not a private folder.
  if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    out = OpenFolder();
    return kNotOurs;
  }
  return 0;
}

int WaitForFolderLock(const OpenFolder& folder) {
  int rc;
  do {
    rc = ::flock(folder.fd(), LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

}  // namespace flarnom
