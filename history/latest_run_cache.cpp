/*
 * Remembers the last answer on whether a folder has a run to undo, together with what fstatat told
 * of the folder and its journals. CanUndo looks again on each call and asks anew only when the
 * folder's name or a look differs.
 */
#include "history/latest_run_cache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "history/journal_folder.h"
#include "history/run_list.h"
#include "platform/path_text.h"

namespace flarnom {
namespace {

long long Nanoseconds(const struct timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

LatestRunCache::LatestRunCache(std::function<bool(const std::string&)> ask)
    : ask_(ask ? std::move(ask)
               : [](const std::string& folder) { return LatestRunToUndo(folder).has_value(); }) {}

bool LatestRunCache::CanUndo(const std::string& folder) {
  // Looking before asking means that a change made while ask_ runs shows as a difference at the
  // next call.
  std::vector<Look> looks = LookAt(folder);
  if (known_ && folder == folder_ && looks == looks_) return canUndo_;
  canUndo_ = ask_(folder);
  folder_ = folder;
  looks_ = std::move(looks);
  known_ = true;
  return canUndo_;
}

std::vector<LatestRunCache::Look> LatestRunCache::LookAt(const std::string& folder) {
  std::vector<Look> looks;
  const auto look = [&](const std::string& name, const std::string& path) {
    Look l;
    l.name = name;
    struct stat st;
    const auto disk = codec_.InternalToUtf8(path);
    // On failure the entry stays with zeros, so a file that vanishes or turns up still changes the
    // looks.
    if (disk && ::fstatat(AT_FDCWD, disk->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      l.device = st.st_dev;
      l.inode = st.st_ino;
      l.size = st.st_size;
      l.mode = st.st_mode;
      l.owner = st.st_uid;
      l.modified = Nanoseconds(st.st_mtim);
      l.changed = Nanoseconds(st.st_ctim);
    }
    looks.push_back(std::move(l));
  };
  look({}, folder);
  for (const JournalEntry& entry : ListJournalEntries(folder)) {
    look(entry.name, JoinPath(folder, entry.name));
  }
  return looks;
}

}  // namespace flarnom
