#pragma once
// Whether a run is there for undo to take back, asked again only when the
// journal folder or one of its journals changed. A journal cut short (a
// killed run, or one another process is writing) is read whole to be judged,
// which a window should not do after each of its surveys and previews.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/codec.h"

namespace flarnom {

class LatestRunCache {
 public:
  // `ask`: the answer for a folder (internal code page) when it must be had
  // anew; by default whether LatestRunToUndo finds a run.
  explicit LatestRunCache(std::function<bool(const std::string&)> ask = {});

  bool CanUndo(const std::string& folder);

 private:
  // What a change of the folder or a journal changes: its identity, size and times.
  struct Look {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    long long modified = 0, changed = 0;  // in nanoseconds
    bool operator==(const Look&) const = default;
  };
  std::vector<Look> LookAt(const std::string& folder);

  std::function<bool(const std::string&)> ask_;
  Codec codec_;
  std::string folder_;
  std::vector<Look> looks_;
  bool canUndo_ = false;
  bool known_ = false;
};

}  // namespace flarnom
