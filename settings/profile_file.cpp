#include "settings/profile_file.h"

#include <algorithm>

#include "platform/gb_text.h"
#include "settings/profile_value.h"

namespace flarnom {
namespace {

// Calls fn(begin, end) for the text of each line; a line ends at CR LF, LF or
// CR (neither byte occurs inside a multi-byte character).
template <typename Fn>
void ForEachLine(std::string_view text, Fn fn) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      fn(pos, text.size());
      return;
    }
    fn(pos, end);
    pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

// The section name of a "[name]" line, or nullopt. "]" can be the second byte
// of a double-byte character, so the closing bracket is looked for by characters.
std::optional<std::string_view> HeaderName(std::string_view line) {
  line = TrimBlanks(line);
  if (!line.starts_with('[')) return std::nullopt;
  const std::size_t close = FindAtBoundary(line, "]", 1);
  if (close == std::string_view::npos) return std::nullopt;
  return TrimBlanks(line.substr(1, close - 1));
}

// The key of a "key=value" line, or nullopt; a line starting with ";" is a comment.
std::optional<std::string_view> EntryKey(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || TrimBlanks(line).starts_with(';')) return std::nullopt;
  const std::string_view key = TrimBlanks(line.substr(0, equals));
  if (key.empty()) return std::nullopt;
  return key;
}

// What follows the first "=": keys hold none, and "=" never occurs inside a
// multi-byte character.
std::string_view EntryValue(std::string_view line) { return line.substr(line.find('=') + 1); }

// FNV-1a over the AsciiLower form of `text`, so that names that match
// without regard to case hash alike. Only single-byte characters are folded.
uint32_t FoldedHash(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = CharLengthAt(text, pos);
    for (std::size_t end = pos + length; pos < end; ++pos) {
      const char byte = length == 1 ? AsciiLowerByte(text[pos]) : text[pos];
      hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619u;
    }
  }
  return hash;
}

}  // namespace

ProfileFile::ProfileFile(std::string content) : content_(std::move(content)) {
  if (content_.size() >= kNone) return;
  const std::string_view all = content_;
  const auto offset = [&](std::string_view part) { return Index(part.data() - all.data()); };
  Index section = kNone;
  // Headers and entries are ordered by the hash of their names, in file order
  // within one hash: sorting compares numbers only, and a lookup scans the
  // few lines of one hash for the first whose name matches.
  ForEachLine(all, [&](std::size_t begin, std::size_t end) {
    const std::string_view text = all.substr(begin, end - begin);
    std::optional<std::string_view> name = HeaderName(text);
    if (name) {
      section = Index(lines_.size());
      sectionOrder_.push_back(section);
    } else if (section == kNone || !(name = EntryKey(text))) {
      return;  // kept as it is, and never read
    } else {
      entryOrder_.push_back(Index(lines_.size()));
    }
    lines_.push_back(Line{Index(begin), Index(end), offset(*name),
                          Index(offset(*name) + name->size()), FoldedHash(*name), kNone, section});
  });
  readLines_ = Index(lines_.size());

  // Both lists start in file order, which the stable sorts keep within a hash.
  std::stable_sort(sectionOrder_.begin(), sectionOrder_.end(),
                   [this](Index x, Index y) { return lines_[x].nameHash < lines_[y].nameHash; });
  std::stable_sort(entryOrder_.begin(), entryOrder_.end(), [this](Index x, Index y) {
    const Line& a = lines_[x];
    const Line& b = lines_[y];
    return a.section != b.section ? a.section < b.section : a.nameHash < b.nameHash;
  });
}

std::string_view ProfileFile::LineText(Index line) const {
  const Line& l = lines_[line];
  if (l.owned != kNone) return owned_[l.owned];
  return std::string_view(content_).substr(l.begin, l.end - l.begin);
}

// The name a read line has in the content; a rewritten entry keeps its key.
std::string_view ProfileFile::NameOf(Index line) const {
  const Line& l = lines_[line];
  return std::string_view(content_).substr(l.nameBegin, l.nameEnd - l.nameBegin);
}

ProfileFile::Index ProfileFile::FindSection(std::string_view section) const {
  const uint32_t hash = FoldedHash(section);
  auto it = std::lower_bound(
      sectionOrder_.begin(), sectionOrder_.end(), hash,
      [this](Index line, uint32_t wanted) { return lines_[line].nameHash < wanted; });
  for (; it != sectionOrder_.end() && lines_[*it].nameHash == hash; ++it) {
    if (EqualsIgnoringAsciiCase(NameOf(*it), section)) return *it;
  }
  const auto added = addedSections_.find(AsciiLower(section));
  return added == addedSections_.end() ? kNone : added->second;
}

ProfileFile::Index ProfileFile::FindEntry(Index header, std::string_view key) const {
  const uint32_t hash = FoldedHash(key);
  auto it =
      std::lower_bound(entryOrder_.begin(), entryOrder_.end(), std::pair(header, hash),
                       [this](Index line, std::pair<Index, uint32_t> wanted) {
                         return std::pair(lines_[line].section, lines_[line].nameHash) < wanted;
                       });
  for (; it != entryOrder_.end() && lines_[*it].section == header && lines_[*it].nameHash == hash;
       ++it) {
    if (EqualsIgnoringAsciiCase(NameOf(*it), key)) return *it;
  }
  const auto added = addedEntries_.find({header, AsciiLower(key)});
  return added == addedEntries_.end() ? kNone : added->second;
}

std::optional<std::string_view> ProfileFile::Find(std::string_view section,
                                                  std::string_view key) const {
  const Index header = FindSection(section);
  if (header == kNone) return std::nullopt;
  const Index entry = FindEntry(header, key);
  if (entry == kNone) return std::nullopt;
  return EntryValue(LineText(entry));
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
  const std::optional<std::string_view> value = Find(section, key);
  return value ? ReadableText(*value) : std::string(fallback);
}

int32_t ProfileFile::ReadInteger(std::string_view section, std::string_view key,
                                 int32_t fallback) const {
  const std::optional<std::string_view> value = Find(section, key);
  if (!value) return fallback;
  return ParseProfileInteger(ReadableText(*value)).value_or(fallback);
}

bool ProfileFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

// Adds a line after line `after` (kNone: at the end of the file), in section
// `section` (kNone: the line is a section's header).
ProfileFile::Index ProfileFile::AddLine(std::string text, Index section, Index after) {
  const Index line = Index(lines_.size());
  lines_.push_back(Line{0, 0, 0, 0, 0, Index(owned_.size()), section == kNone ? line : section});
  owned_.push_back(std::move(text));
  addedAfter_[after].push_back(line);
  return line;
}

// The line after which new keys of a section go: its last entry, or its
// header when it has none. Keys added later follow the ones added before.
ProfileFile::Index ProfileFile::SectionEnd(Index header) {
  const auto known = sectionEnds_.find(header);
  if (known != sectionEnds_.end()) return known->second;
  Index last = header;
  const auto first =
      std::lower_bound(entryOrder_.begin(), entryOrder_.end(), header,
                       [this](Index line, Index wanted) { return lines_[line].section < wanted; });
  for (auto it = first; it != entryOrder_.end() && lines_[*it].section == header; ++it) {
    last = std::max(last, *it);
  }
  sectionEnds_[header] = last;
  return last;
}

void ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  const std::string_view stored = StorableText(value);
  Index header = FindSection(section);
  if (header == kNone) {
    std::string text = "[";
    text.append(section).append("]");
    header = AddLine(std::move(text), kNone, kNone);
    addedSections_[AsciiLower(section)] = header;
  }
  const Index entry = FindEntry(header, key);
  if (entry == kNone) {
    const Index added =
        AddLine(std::string(key) + "=" + std::string(stored), header, SectionEnd(header));
    addedEntries_[{header, AsciiLower(key)}] = added;
    return;
  }
  // Rewritten in place; a key read from the file keeps its spelling there.
  Line& line = lines_[entry];
  const std::string_view spelling = entry < readLines_ ? NameOf(entry) : key;
  std::string text = std::string(spelling) + "=" + std::string(stored);
  if (line.owned == kNone) {
    line.owned = Index(owned_.size());
    owned_.push_back(std::move(text));
  } else {
    owned_[line.owned] = std::move(text);
  }
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void ProfileFile::AppendLine(std::string& out, Index line) const {
  out += LineText(line);
  out += "\r\n";
  const auto added = addedAfter_.find(line);
  if (added == addedAfter_.end()) return;
  for (Index next : added->second) AppendLine(out, next);
}

std::string ProfileFile::Text() const {
  std::string out;
  out.reserve(content_.size() + content_.size() / 8 + 256);
  Index next = 0;  // the next read line that is a section or an entry
  ForEachLine(content_, [&](std::size_t begin, std::size_t end) {
    if (next < readLines_ && lines_[next].begin == begin) {
      AppendLine(out, next++);
    } else {
      out.append(content_, begin, end - begin);
      out += "\r\n";
    }
  });
  const auto atEnd = addedAfter_.find(kNone);
  if (atEnd != addedAfter_.end()) {
    for (Index line : atEnd->second) AppendLine(out, line);
  }
  return out;
}

}  // namespace flarnom
