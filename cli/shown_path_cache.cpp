#include "cli/shown_path_cache.h"

#include "cli/run_report.h"
#include "core/shown_text.h"

namespace flarnom::cli {

// "/" is never part of a longer character in the internal code page, so the
// folder and the name convert and show as they do within the whole path.
std::string ShownPathCache::Show(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ShowText(codec_, path);
  const std::string_view folder = path.substr(0, slash);
  if (!cached_ || folder != folder_) {
    cached_ = true;
    folder_.assign(folder);
    auto shown = codec_.InternalToUtf8(ShownText(folder));
    folderShown_ = shown.has_value();
    shownFolder_ = shown ? std::move(*shown) : std::string();
  }
  auto name = codec_.InternalToUtf8(ShownText(path.substr(slash + 1)));
  // Text that does not convert is shown escaped as a whole, as ShowText does.
  if (!folderShown_ || !name) return ShowText(codec_, path);
  std::string shown;
  shown.reserve(shownFolder_.size() + 1 + name->size());
  return shown.append(shownFolder_).append(1, '/').append(*name);
}

}  // namespace flarnom::cli
