#pragma once
// Reaches the folders below a run's top target folder by the relative paths
// its journal names: one name at a time from the top, never through a link,
// and never into a fenced folder (the source of a copy run, when it lies in
// the target).

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace flarnom {

// The folder is, or lies in, the fenced folder.
inline constexpr int kInsideFence = -100;

class TargetTree {
 public:
  TargetTree(FileSystem& fs, OpenFolder top, std::optional<FolderId> fence)
      : fs_(fs), top_(std::move(top)), fence_(fence) {}

  // The folder at `path` ("" for the top): 0 with `out` set, or why it
  // cannot be reached: kLinkInTheWay, ENOTDIR, kInsideFence, or the system's reason.
  int Reach(std::string_view path, const OpenFolder*& out);

 private:
  int OpenChild(const OpenFolder& parent, std::string_view name, OpenFolder& out);

  FileSystem& fs_;
  OpenFolder top_;
  std::optional<FolderId> fence_;
  std::string lastPath_;  // the last folder reached below the top, kept open: records come
  OpenFolder last_;       // folder by folder
};

}  // namespace flarnom
