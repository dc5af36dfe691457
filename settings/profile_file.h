#pragma once
// A profile (INI) file held in memory. A line "[name]" opens a section; a line
// "key=value" in a section is an entry; every other line (comments, blank
// lines, anything else) is kept as it is. Section names and keys match without
// regard to ASCII letter case; only the first section of a name and the first
// entry of a key in it count. Lines may end in CR LF, LF or CR; Text() ends
// every line with CR LF.
//
// Writing a key that exists rewrites its line in place; a new key goes after
// the last entry of its section, a new section at the end of the file. Nothing
// is ever deleted. Memory stays within a small multiple of the content's size.
// Content of 4 GiB or more is kept as it is but not read: it has no sections.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace flarnom {

class ProfileFile {
 public:
  ProfileFile() = default;
  explicit ProfileFile(std::string content);

  // The value read as text (see ReadableText); `fallback` only when the key is absent.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // The value read as a number (see ParseProfileInteger); `fallback` when it is none.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;
  // Any number other than 0 is true; what is not a number reads as `fallback`.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  // Stores what StorableText keeps of `value`.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // The whole file as it is to be stored.
  std::string Text() const;

 private:
  // Positions and line numbers take 32 bits: a file of tiny lines costs a
  // few dozen bytes a line.
  using Index = uint32_t;
  static constexpr Index kNone = UINT32_MAX;

  // A section or entry line: read from the content, or added by a write.
  struct Line {
    Index begin = 0;  // the line in content_, unless owned
    Index end = 0;
    Index nameBegin = 0;  // the section name or key in content_
    Index nameEnd = 0;
    uint32_t nameHash = 0;  // of the name's AsciiLower form
    Index owned = kNone;    // index into owned_ once written
    Index section = kNone;  // the section's header line (a header's own number)
  };

  std::string_view LineText(Index line) const;
  std::string_view NameOf(Index line) const;
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
  Index FindSection(std::string_view section) const;
  Index FindEntry(Index header, std::string_view key) const;
  Index AddLine(std::string text, Index section, Index after);
  Index SectionEnd(Index header);
  void AppendLine(std::string& out, Index line) const;

  std::string content_;
  std::vector<Line> lines_;  // lines read from content_ in their order, then added ones
  Index readLines_ = 0;
  std::vector<std::string> owned_;
  std::vector<Index> sectionOrder_;  // read header lines, by name hash, then position
  std::vector<Index> entryOrder_;    // read entry lines, by section, key hash, position
  // Lines added later: where each goes, and how they are found.
  std::map<Index, std::vector<Index>> addedAfter_;  // kNone: at the end
  std::map<Index, Index> sectionEnds_;              // header -> the line new keys follow
  std::map<std::string, Index> addedSections_;      // lowered name -> header
  std::map<std::pair<Index, std::string>, Index> addedEntries_;
};

}  // namespace flarnom
