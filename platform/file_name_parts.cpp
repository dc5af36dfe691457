/*
 * Cuts a file name by byte search; SplitAtFirstDot's parts are views into the caller's characters,
 * which must outlive them, while ExtensionKey returns its own string.
 */
#include "platform/file_name_parts.h"

#include "platform/gb_text.h"

namespace flarnom {

NameParts SplitAtFirstDot(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {name, {}};
  // For ".profile" the base is empty.
  return {name.substr(0, dot), name.substr(dot)};
}

std::string ExtensionKey(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : AsciiLower(name.substr(dot));
}

}  // namespace flarnom
