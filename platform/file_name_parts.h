#pragma once
// The two ways a file name is cut at a dot. The rename and format operations
// change the parts on either side of the first dot ("a.tar.gz": "a" and
// ".tar.gz"); the extension list keys files by the last dot (".gz"). "." never
// occurs inside a multi-byte character, so a byte search finds it.

#include <string>
#include <string_view>

namespace flarnom {

struct NameParts {
  std::string_view base;       // before the first dot; the whole name without one
  std::string_view extension;  // from the first dot on, the dot included; empty without one
  bool HasDot() const { return !extension.empty(); }
};

NameParts SplitAtFirstDot(std::string_view name);

// The extension key: from the last dot on, lower-cased; empty without a dot.
std::string ExtensionKey(std::string_view name);

}  // namespace flarnom
