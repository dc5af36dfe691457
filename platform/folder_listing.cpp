#include "platform/folder_listing.h"

#include "platform/listing_order.h"
#include "platform/unnamed_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace flarnom {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A copy still being written under a temporary name (where the file system has
// no unnamed files), or the leftover of a killed run: never a file to survey,
// copy or rename. A later copy into its folder removes a leftover.
bool IsPartialCopy(const char* name) {
  return std::strncmp(name, kPartialPrefix, sizeof kPartialPrefix - 1) == 0;
}

// The entry type tells a folder and a link without a stat; a file system that
// gives no type needs one. A link is looked through to tell what it leads to.
void SetKind(int folderFd, const char* name, unsigned char type, FolderEntry& entry) {
  struct stat st;
  if (type == DT_UNKNOWN && ::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    type = S_ISLNK(st.st_mode)   ? DT_LNK
           : S_ISDIR(st.st_mode) ? DT_DIR
           : S_ISREG(st.st_mode) ? DT_REG
                                 : DT_UNKNOWN;
  }
  entry.isRegular = type == DT_REG;
  entry.isLink = type == DT_LNK;
  entry.isFolder = type == DT_DIR ||
                   (entry.isLink && ::fstatat(folderFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode));
}

}  // namespace

FolderLister::FolderLister() : buffer_(std::make_unique<char[]>(kBufferSize)) {}
FolderLister::~FolderLister() = default;

int FolderLister::List(int folderFd, Codec& codec, std::vector<FolderEntry>& out) {
  out.clear();
  for (;;) {
    const ssize_t n = ::getdents64(folderFd, buffer_.get(), kBufferSize);
    if (n == 0) {
      SortAsListed(out);
      return 0;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      SortAsListed(out);
      return error;
    }
    for (ssize_t pos = 0; pos < n;) {
      dirent64 entry;  // copied out: the buffer gives no alignment guarantee for the struct
      std::memcpy(&entry, buffer_.get() + pos, offsetof(dirent64, d_name));
      const char* name = buffer_.get() + pos + offsetof(dirent64, d_name);
      pos += entry.d_reclen;
      if (IsDotOrDotDot(name) || IsPartialCopy(name)) continue;
      FolderEntry& e = out.emplace_back();
      e.diskName = name;
      SetKind(folderFd, name, entry.d_type, e);
      if (auto internal = codec.Utf8ToInternal(e.diskName)) {
        e.name = std::move(*internal);
      } else if (codec.InternalToUtf8(e.diskName)) {
        // A name written by a system of GBK or GB18030 names (a zip made on
        // Windows): its bytes are the internal form already.
        e.name = e.diskName;
        e.legacy = e.listedAsGb18030 = true;
      } else {
        e.convertible = false;
      }
    }
  }
}

}  // namespace flarnom
