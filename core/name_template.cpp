/*
 * Turns template text into parts, each the literal before a field plus that field's sources and
 * format, and writes numbers with leading zeros. ParseTemplate walks the text a character at a
 * time, finds the end of each brace pair and hands the inside to ReadField, which resolves the
 * sources through ReadSource; NumberFormFits then checks the width. The first failure ends the
 * parse, with its reason in the caller's string.
 */
#include "core/name_template.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/gb_text.h"

namespace flarnom {
namespace {

struct FieldNameEntry {
  std::string_view name;
  FieldId id;
};

// The count must match the rows: a spare entry would have an empty name, which the empty source of
// "{}" would match. Literal has no row, since only quotes give it.
constexpr std::array<FieldNameEntry, 20> kFieldNames = {{
    {"name", FieldId::Name},
    {"ext", FieldId::Ext},
    {"parent", FieldId::Parent},
    {"n", FieldId::Number},
    {"size", FieldId::Size},
    {"mtime", FieldId::Modified},
    {"ctime", FieldId::Changed},
    {"exif.date", FieldId::ExifDate},
    {"exif.make", FieldId::ExifMake},
    {"exif.model", FieldId::ExifModel},
    {"exif.width", FieldId::ExifWidth},
    {"exif.height", FieldId::ExifHeight},
    {"audio.artist", FieldId::AudioArtist},
    {"audio.title", FieldId::AudioTitle},
    {"audio.album", FieldId::AudioAlbum},
    {"audio.genre", FieldId::AudioGenre},
    {"audio.track", FieldId::AudioTrack},
    {"audio.year", FieldId::AudioYear},
    {"title", FieldId::PageTitle},
    {"pinyin", FieldId::Pinyin},
}};

// The characters of `text` from `pos`, one at a time (a trail byte can be "{", "|" or "}").
bool IsChar(std::string_view text, std::size_t pos, char c) {
  return CharLengthAt(text, pos) == 1 && text[pos] == c;
}

bool ReadSource(std::string_view source, FieldSourceRef& out, std::string& error) {
  out.written = std::string(source);
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (source.size() >= 2 && source.front() == '"' && source.back() == '"') {
    out.id = FieldId::Literal;
    out.literal = std::string(source.substr(1, source.size() - 2));
    return true;
  }
  for (const FieldNameEntry& entry : kFieldNames) {
    if (entry.name == source) {
      out.id = entry.id;
      return true;
    }
  }
  error = "unknown field \"" + std::string(source) + "\"";
  return false;
}

// The inside of one pair of braces: sources cut at "|" outside quotes, then ":" and the format.
bool ReadField(std::string_view inside, TemplatePart& part, std::string& error) {
  std::size_t pos = 0, start = 0;
  bool quoted = false;
  const auto take = [&](std::size_t end) {
    FieldSourceRef source;
    if (!ReadSource(inside.substr(start, end - start), source, error)) return false;
    part.sources.push_back(std::move(source));
    start = end + 1;
    return true;
  };
  for (; pos < inside.size(); pos += CharLengthAt(inside, pos)) {
    if (IsChar(inside, pos, '"')) quoted = !quoted;
    if (quoted) continue;
    if (IsChar(inside, pos, '|') && !take(pos)) return false;
    // The first colon outside quotes ends the sources and the rest is the format, so {mtime:%H:%M}
    // gets "%H:%M", and a "|" in a format cuts nothing.
    if (IsChar(inside, pos, ':')) {
      part.format = std::string(inside.substr(pos + 1));
      return take(pos);
    }
  }
  if (quoted) {
    error = "a default's closing quote is missing";
    return false;
  }
  return take(inside.size());
}

}  // namespace

// Fields not listed are Text, a quoted default too. NumberFormFits relies on this: a new number
// field left out here would have its form unchecked.
FieldValueKind ValueKindOf(FieldId id) {
  switch (id) {
    case FieldId::Number:
    case FieldId::Size:
    case FieldId::ExifWidth:
    case FieldId::ExifHeight:
    case FieldId::AudioTrack:
    case FieldId::AudioYear: return FieldValueKind::Number;
    case FieldId::Modified:
    case FieldId::Changed:
    case FieldId::ExifDate: return FieldValueKind::Time;
    default: return FieldValueKind::Text;
  }
}

// True also when the field is only a fallback after "|".
bool NameTemplate::Uses(FieldId id) const {
  return std::any_of(parts.begin(), parts.end(), [id](const TemplatePart& part) {
    return std::any_of(part.sources.begin(), part.sources.end(),
                       [id](const FieldSourceRef& s) { return s.id == id; });
  });
}

namespace {

// The widest number a form pads to.
constexpr int kMostNumberDigits = 64;

// A number's form is its width in digits ({n:03}); anything else would be
// taken for no form at all and give names the user did not ask for.
bool NumberFormFits(const TemplatePart& part, std::string& error) {
  const std::string& form = part.format;
  if (form.empty()) return true;
  // One number among the sources is enough, so {n|mtime:%Y} is refused although mtime alone may
  // take that form.
  const bool number = std::any_of(part.sources.begin(), part.sources.end(), [](const auto& s) {
    return ValueKindOf(s.id) == FieldValueKind::Number;
  });
  if (!number) return true;
  // Two characters at most also keep stoi in range: "64" passes, "65" and "003" are refused.
  const bool digits = form.size() <= 2 && std::all_of(form.begin(), form.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
  if (digits && std::stoi(form) <= kMostNumberDigits) return true;
  const std::string field = part.sources.empty() ? "" : part.sources.front().written;
  error = "a number's form is its width in digits, at most " + std::to_string(kMostNumberDigits) +
          " (as in {" + field + ":03}), not \"" + form + "\"";
  return false;
}

}  // namespace

// "{name}_{n:03}" gives two parts: name with an empty literal, then "_" before n with format "03"
// and width 3.
std::optional<NameTemplate> ParseTemplate(std::string_view text, std::string& error) {
  NameTemplate result;
  TemplatePart part;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = CharLengthAt(text, pos);
    const bool open = IsChar(text, pos, '{'), close = IsChar(text, pos, '}');
    // Doubled braces are tried first, so "{{{n}}}" gives "{", the field n, then "}".
    if ((open || close) && pos + 1 < text.size() && IsChar(text, pos + 1, text[pos])) {
      part.literal += text[pos];  // "{{" or "}}"
      pos += 2;
      continue;
    }
    if (close) {
      error = "a \"}\" without its \"{\" (write \"}}\" for the character)";
      return std::nullopt;
    }
    if (!open) {
      part.literal.append(text.substr(pos, len));
      pos += len;
      continue;
    }
    std::size_t end = pos + 1;
    bool quoted = false;
    // A "}" inside quotes belongs to the default and does not end the field.
    while (end < text.size() && (quoted || !IsChar(text, end, '}'))) {
      if (IsChar(text, end, '"')) quoted = !quoted;
      end += CharLengthAt(text, end);
    }
    if (end >= text.size()) {
      error = "a \"{\" without its \"}\"";
      return std::nullopt;
    }
    if (!ReadField(text.substr(pos + 1, end - pos - 1), part, error) ||
        !NumberFormFits(part, error)) {
      return std::nullopt;
    }
    part.numberWidth = NumberWidth(part.format);
    result.parts.push_back(std::move(part));
    part = TemplatePart{};
    pos = end + 1;
  }
  // Text after the last field becomes a part without sources. An empty template still gives one
  // part, so a parsed result has at least one.
  if (!part.literal.empty() || result.parts.empty()) result.parts.push_back(std::move(part));
  return result;
}

std::size_t NumberWidth(std::string_view format) {
  if (format.empty() ||
      !std::all_of(format.begin(), format.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  std::size_t width = 0;
  for (char c : format) {
    // Clamping at each digit keeps a long format from overflowing: "100" goes 1, 10, 64.
    width =
        std::min<std::size_t>(width * 10 + static_cast<std::size_t>(c - '0'), kMostNumberDigits);
  }
  return width;
}

void AppendPaddedNumber(int64_t value, std::size_t width, std::string& out) {
  const bool negative = value < 0;
  // Adding 1 before negating keeps the lowest int64_t in range, where a plain negation would
  // overflow.
  const uint64_t magnitude = negative ? uint64_t(-(value + 1)) + 1 : uint64_t(value);
  char digits[24];
  const std::size_t size = static_cast<std::size_t>(
      std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  // The sign goes before the zeros and is not counted in the width: -7 at width 3 gives "-007".
  if (negative) out += '-';
  if (size < width) out.append(width - size, '0');
  out.append(digits, size);
}

std::string PaddedNumber(int64_t value, std::string_view format) {
  std::string out;
  AppendPaddedNumber(value, NumberWidth(format), out);
  return out;
}

}  // namespace flarnom
