#pragma once
// Paths of one folder's files as the command line shows them, without
// converting the folder's part again for each file: a run prints two paths a
// file, and for a tree of Chinese folder names the conversion was most of the
// printing's cost. Gives exactly what ShowText gives for the whole path.

#include <string>
#include <string_view>

#include "platform/codec.h"

namespace flarnom::cli {

class ShownPathCache {
 public:
  explicit ShownPathCache(Codec& codec) : codec_(codec) {}
  std::string Show(std::string_view path);
  // The same, appended to `out`.
  void AppendShown(std::string_view path, std::string& out);

 private:
  Codec& codec_;
  std::string folder_;       // the last folder part met (internal code page)
  std::string shownFolder_;  // its UTF-8 form, shown
  std::string shownName_;    // the name's UTF-8 form, shown: one buffer for every file
  bool folderShown_ = false;
  bool cached_ = false;  // folder_ holds a folder met
};

}  // namespace flarnom::cli
