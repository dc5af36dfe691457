#include "platform/file_copier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/copy_attributes.h"
#include "platform/fs_error.h"
#include "platform/link_access.h"
#include "platform/sys_calls.h"
#include "platform/unique_fd.h"

namespace flarnom {
namespace {

// The process's umask without changing it (umask() would, for a moment, for
// every thread). When it cannot be read, assume it strips everything, so the
// bits are always set explicitly.
mode_t ReadUmask() {
  mode_t mask = 0777;
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = value & 0777;
        break;
      }
    }
    std::fclose(status);
  }
  return mask;
}

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Opens without waiting on a pipe put in the source's place since it was
// looked at. A file under a lease (a file server's oplock) refuses such an
// open (EWOULDBLOCK) once its holder has been told to let go: asked again for
// a little while, as a holder that answers lets go in moments. One that does
// not is this file's failure: a stop must not wait for the kernel to break
// the lease (45 seconds by default). 0 or the error of `open`.
template <typename Open>
int OpenWhileLeased(Open open) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kLongestLeaseBreak = std::chrono::seconds(2);
  const auto start = Clock::now();
  for (;;) {
    const int error = open();
    if (error != EWOULDBLOCK || Clock::now() - start > kLongestLeaseBreak) return error;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Looked at before it is opened: opening a device can have effects of its own
// (a tape rewinds, a watchdog starts). A link to a file counts as the file,
// and a link of another user's is followed only as far as its owner may read
// (platform/link_access.h). 0 or the error; `fd` gets the descriptor.
int OpenLookingFirst(int fromDir, const char* fromName, int& fd) {
  struct stat before;
  if (::fstatat(fromDir, fromName, &before, 0) != 0) return errno;
  if (!S_ISREG(before.st_mode)) return kNotRegularFile;
  return OpenWhileLeased([&] { return OpenForReading(fromDir, fromName, kReadFlags, fd); });
}

// Opens the source, looked at first; `st` gets its fstat. A file the listing
// said is a regular file (no link) is opened as a path alone, which opens
// nothing (no device starts, no writer waiting on a pipe goes on), and then
// for reading through that same inode once it is seen to be a file still:
// whatever has taken its place since cannot slip in between the look and the
// open. A link in its place is looked at as any link is.
int OpenLookedAt(int fromDir, const char* fromName, bool listedRegular, int& fd, struct stat& st) {
  if (listedRegular) {
    // A look, as fstatat is, outside the seam: the open for reading is the reopen.
    const UniqueFd path(::openat(fromDir, fromName, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!path.valid()) return errno;
    if (::fstat(path.get(), &st) != 0) return errno;
    if (S_ISREG(st.st_mode)) {  // ENOENT: no /proc to open it through
      const int error = OpenWhileLeased([&] {
        fd = sys::reopen(path.get(), kReadFlags);
        return fd >= 0 ? 0 : errno;
      });
      if (error != ENOENT) return error;
    } else if (!S_ISLNK(st.st_mode)) {
      return kNotRegularFile;
    }
  }
  if (const int error = OpenLookingFirst(fromDir, fromName, fd)) return error;
  return ::fstat(fd, &st) != 0 ? errno : 0;
}

// Takes less room than its size says: it has holes worth looking for.
bool LooksSparse(const struct stat& st) {
  return static_cast<long long>(st.st_blocks) * 512 < static_cast<long long>(st.st_size);
}

// What became of the source while it was copied into `copySize` bytes:
// cut, or rewritten so that the copy no longer holds as many bytes as it
// does (a sparse copy would be the old size of zeros, a dense one a prefix),
// is Changed; grown past the copy is Grew, to be copied on. One whose
// attributes alone changed is whole.
enum class WhileCopied { Whole, Grew, Changed };
WhileCopied Compare(const struct stat& start, const struct stat& now, off_t copySize) {
  if (now.st_size < start.st_size) return WhileCopied::Changed;
  const bool changed =
      now.st_ctim.tv_sec != start.st_ctim.tv_sec || now.st_ctim.tv_nsec != start.st_ctim.tv_nsec;
  if (!changed || copySize == now.st_size) return WhileCopied::Whole;
  return copySize < now.st_size ? WhileCopied::Grew : WhileCopied::Changed;
}

}  // namespace

FileCopier::FileCopier(bool unnamedFiles) : umask_(ReadUmask()), files_(unnamedFiles) {}
FileCopier::~FileCopier() = default;

CopyError FileCopier::Copy(int fromDir, const char* fromName, int toDir, UnnamedFile& out,
                           const TemporaryNames* names, const CopyKnowledge& known) {
  const CopyError error = CopyUnnamed(fromDir, fromName, toDir, out, names, known);
  if (error.error) out.Discard();
  return error;
}

CopyError FileCopier::CopyUnnamed(int fromDir, const char* fromName, int toDir, UnnamedFile& out,
                                  const TemporaryNames* names, const CopyKnowledge& known) {
  int fd = -1;
  struct stat st;
  const int opened = OpenLookedAt(fromDir, fromName, known.listedRegular, fd, st);
  UniqueFd source(fd);
  if (opened) return {opened, CopyStep::OpenSource};
  if (!S_ISREG(st.st_mode)) return {kNotRegularFile, CopyStep::OpenSource};

  if (const int error = files_.Create(toDir, st.st_mode & 0777, out, names)) {
    return {error, CopyStep::CreateCopy};
  }
  ContentError content = content_.Copy(source.get(), out.fd(), st.st_size, LooksSparse(st));
  // A source that grew is copied on to its end, once: one that grew again
  // after that is changed.
  for (int round = 0; !content.error; ++round) {
    struct stat now;
    if (::fstat(source.get(), &now) != 0) return {errno, CopyStep::ReadSource};
    const WhileCopied what = Compare(st, now, content.copySize);
    if (what == WhileCopied::Whole) break;
    if (what == WhileCopied::Changed || round > 0) return {kSourceChanged, CopyStep::ReadSource};
    content = content_.CopyOn(source.get(), out.fd(), content.copySize);
  }
  if (content.error) {
    return {content.error, content.reading ? CopyStep::ReadSource : CopyStep::WriteCopy};
  }
  mode_t mode = st.st_mode & 07777;
  if (mode & (S_ISUID | S_ISGID)) {
    struct stat copy;
    if (::fstat(out.fd(), &copy) != 0) return {errno, CopyStep::SetAttributes};
    mode = CopyMode(st, copy.st_uid, copy.st_gid);
  }
  if (const int error = CopyAttributes(source.get(), st, out.fd(), mode, umask_)) {
    return {error, CopyStep::SetAttributes};
  }
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (const int error = files_.Finish(out, times)) return {error, CopyStep::WriteCopy};
  return {};
}

}  // namespace flarnom
