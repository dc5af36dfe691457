#pragma once
// Paths as text: a folder and a name joined. Paths are byte strings in the
// internal code page, where "/" never occurs inside a multi-byte character.

#include <string>
#include <string_view>

namespace flarnom {

// `folder` ending in one "/" (an empty folder stays empty): what a name is put after.
std::string WithTrailingSlash(std::string_view folder);

// `name` in `folder`, joined by one "/"; an absolute `name`, or an empty
// `folder`, gives `name` as it is.
std::string JoinPath(std::string_view folder, std::string_view name);

// The path of an entry one level down in a walk: `folder` + "/" + `name`, the
// separator added even when `folder` ends in one, so that every path the walk
// shows starts with the folder text exactly as it was given.
std::string ChildPath(std::string_view folder, std::string_view name);

// ChildPath in place: `path` becomes the path of `name` inside it. For a
// buffer reused from entry to entry, and for a path built a name at a time
// ("" and "a" give "/a").
void AppendChildPath(std::string& path, std::string_view name);

}  // namespace flarnom
