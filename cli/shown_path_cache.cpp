#include "cli/shown_path_cache.h"

#include "cli/run_report.h"
#include "core/shown_text.h"
#include "platform/path_text.h"

namespace flarnom::cli {

// "/" is never part of a longer character in the internal code page, so the
// folder and the name convert and show as they do within the whole path.
std::string ShownPathCache::Show(std::string_view path) {
  std::string shown;
  AppendShown(path, shown);
  return shown;
}

void ShownPathCache::AppendShown(std::string_view path, std::string& out) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    out.append(ShowText(codec_, path));
    return;
  }
  const std::string_view folder = path.substr(0, slash);
  if (!cached_ || folder != folder_) {
    cached_ = true;
    folder_.assign(folder);
    auto shown = codec_.InternalToUtf8(ShownText(folder));
    folderShown_ = shown.has_value();
    shownFolder_ = shown ? std::move(*shown) : std::string();
  }
  if (folderShown_) {
    const std::string_view name = path.substr(slash + 1);
    shownName_.clear();
    if (ShownAsIs(name) ? codec_.AppendInternalAsUtf8(name, shownName_)
                        : codec_.AppendInternalAsUtf8(ShownText(name), shownName_)) {
      out.append(shownFolder_);
      AppendChildPath(out, shownName_);
      return;
    }
  }
  // Text that does not convert is shown escaped as a whole, as ShowText does.
  out.append(ShowText(codec_, path));
}

}  // namespace flarnom::cli
