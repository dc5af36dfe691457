/*
 * Cuts paths at '/' into names, in two ways. SplitRelativePath is strict and gives up at the first
 * name IsPlainName refuses; NamesOfAbsolutePath is lenient and keeps "..". Both return views into
 * the caller's path, which must outlive them.
 */
#include "history/relative_path.h"

namespace flarnom {

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= kMaxNameBytes &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::optional<std::vector<std::string_view>> SplitRelativePath(std::string_view path) {
  std::vector<std::string_view> names;
  if (path.empty()) return names;
  if (path.size() > kMaxRelativePathBytes) return std::nullopt;
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    const std::string_view name = path.substr(start, slash - start);
    // An empty name fails here, so "/a", "a//b" and "a/" are all refused.
    if (!IsPlainName(name)) return std::nullopt;
    names.push_back(name);
    if (slash == std::string_view::npos) return names;
    start = slash + 1;
  }
}

std::vector<std::string_view> NamesOfAbsolutePath(std::string_view path) {
  std::vector<std::string_view> names;
  // An empty last piece is dropped: "/a/" gives just "a". With no slash left, start becomes size +
  // 1 and ends the loop.
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view name = path.substr(start, slash - start);
    if (!name.empty() && name != ".") names.push_back(name);
    start = slash + 1;
  }
  return names;
}

}  // namespace flarnom
