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

constexpr std::size_t kBufferSize = 64 * 1024;  // read by one call
constexpr std::size_t kKeptBufferSize = 1024 * 1024;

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

FolderLister::FolderLister() { records_.reserve(kBufferSize); }
FolderLister::~FolderLister() = default;

int FolderLister::List(int folderFd, Codec& codec, std::vector<FolderEntry>& out) {
  out.clear();
  // The whole listing is read first, so that its entries are made in a vector
  // of their number: a folder of millions of names never holds a vector twice
  // its size, nor moves its entries as it grows.
  records_.clear();
  std::size_t count = 0;
  int error = 0;
  for (;;) {
    const std::size_t at = records_.size();
    records_.resize(at + kBufferSize);
    const ssize_t n = ::getdents64(folderFd, records_.data() + at, kBufferSize);
    records_.resize(at + static_cast<std::size_t>(n > 0 ? n : 0));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    for (std::size_t pos = at; pos < records_.size(); ++count) pos += RecordLength(pos);
  }
  out.reserve(count);
  for (std::size_t pos = 0; pos < records_.size();) {
    dirent64 entry;  // copied out: the buffer gives no alignment guarantee for the struct
    std::memcpy(&entry, records_.data() + pos, offsetof(dirent64, d_name));
    const char* name = records_.data() + pos + offsetof(dirent64, d_name);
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
  SortAsListed(out);
  // A buffer grown by a very large folder is not kept for the next one.
  if (records_.capacity() > kKeptBufferSize) std::vector<char>().swap(records_);
  return error;
}

std::size_t FolderLister::RecordLength(std::size_t pos) const {
  unsigned short length;
  std::memcpy(&length, records_.data() + pos + offsetof(dirent64, d_reclen), sizeof length);
  return length;
}

}  // namespace flarnom
