/*
 * Joins folder and name purely as text, without asking the file system: JoinPath turns "a/" and
 * "b" into "a/b", ChildPath into "a//b".
 */
#include "platform/path_text.h"

namespace flarnom {

std::string WithTrailingSlash(std::string_view folder) {
  std::string path(folder);
  if (!path.empty() && !path.ends_with('/')) path += '/';
  return path;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (name.starts_with('/')) return std::string(name);
  return WithTrailingSlash(folder).append(name);
}

std::string ChildPath(std::string_view folder, std::string_view name) {
  std::string path;
  // Room for both texts and the slash, so the appends need not allocate again.
  path.reserve(folder.size() + 1 + name.size());
  path.append(folder);
  AppendChildPath(path, name);
  return path;
}

void AppendChildPath(std::string& path, std::string_view name) { path.append(1, '/').append(name); }

}  // namespace flarnom
