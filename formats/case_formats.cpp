/*
 * Changes ASCII letter case and blanks in a file name, building a new string each time. The four
 * part-wise functions go through ChangeSide, which splits at the first dot, changes one side and
 * joins the two again.
 */
#include "formats/case_formats.h"

#include "platform/file_name_parts.h"
#include "platform/gb_text.h"

namespace flarnom {
namespace {

// Applies `change` to the name part (before the first dot) or to the
// extension (after it); the dot itself stays.
template <typename Change>
std::string ChangeSide(std::string_view name, bool extension, Change change) {
  const NameParts parts = SplitAtFirstDot(name);
  // Without a dot the whole name counts as the name part, so an extension format returns it
  // unchanged.
  if (!parts.HasDot()) return extension ? std::string(name) : change(name);
  // The split leaves the dot on the extension, so substr(1) skips it: "A.B.TXT" lowered here gives
  // "A.b.txt".
  if (extension) return std::string(parts.base) + '.' + change(parts.extension.substr(1));
  return change(parts.base) + std::string(parts.extension);
}

}  // namespace

std::string LowerWholeName(std::string_view name) { return AsciiLower(name); }
std::string UpperWholeName(std::string_view name) { return AsciiUpper(name); }
std::string LowerNamePart(std::string_view name) { return ChangeSide(name, false, AsciiLower); }
std::string UpperNamePart(std::string_view name) { return ChangeSide(name, false, AsciiUpper); }
std::string LowerExtension(std::string_view name) { return ChangeSide(name, true, AsciiLower); }
std::string UpperExtension(std::string_view name) { return ChangeSide(name, true, AsciiUpper); }

std::string CapitalizeFirst(std::string_view name) {
  if (name.empty()) return {};
  // Cutting after a whole character keeps a multi-byte one intact; "hELLO.TXT" is cut after 1 byte
  // and gives "Hello.txt".
  const std::size_t first = CharLengthAt(name, 0);
  return AsciiUpper(name.substr(0, first)) + AsciiLower(name.substr(first));
}

std::string RemoveBlanks(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  ForEachChar(name, [&](std::string_view c) {
    if (c != " ") out.append(c);
  });
  return out;
}

std::string BlanksToUnderscores(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  ForEachChar(name, [&](std::string_view c) { out.append(c == " " ? std::string_view("_") : c); });
  return out;
}

}  // namespace flarnom
