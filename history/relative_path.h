#pragma once
// The paths a journal names below its top target folder: disk names joined
// by "/", "" for the top folder itself. Whatever could lead elsewhere is not
// one: an absolute path, an empty name, "." or "..".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flarnom {

// NTFS and exFAT take 255 UTF-16 units in a name: up to 1020 bytes of UTF-8.
inline constexpr std::size_t kMaxNameBytes = 1020;
// Far beyond PATH_MAX: the pass reaches each folder from its parent, so a
// tree may be deeper than any one path the system takes.
inline constexpr std::size_t kMaxRelativePathBytes = std::size_t{8} << 20;

// A name that can stand in a folder: not empty, not "." or "..", no "/" or
// NUL, at most kMaxNameBytes bytes.
bool IsPlainName(std::string_view name);

// The names of `path`, from the top down; nullopt when it is not a relative
// path as above or is longer than kMaxRelativePathBytes.
std::optional<std::vector<std::string_view>> SplitRelativePath(std::string_view path);

// The names of an absolute path from the top down, empty names and "." left out.
std::vector<std::string_view> NamesOfAbsolutePath(std::string_view path);

}  // namespace flarnom
