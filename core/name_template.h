#pragma once
// A name template: literal text with fields in braces, "{name}_{n:03}".
// A field is one or more sources separated by "|", the first that the file
// has giving the text ("{exif.date|mtime:%Y%m%d}"); a source in double
// quotes is a literal default ("{audio.artist|\"未知\"}"). After ":" comes
// the format: digits pad a number with zeros to that width, a strftime form
// formats a time. "{{" and "}}" are braces of the text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flarnom {

enum class FieldId : uint8_t {
  Name,    // the name before its last dot, as the step before left it
  Ext,     // the extension without its dot
  Parent,  // the source folder's own name
  Number,  // {n}: the numbering's number
  Size,    // bytes
  Modified,
  Changed,
  ExifDate,
  ExifMake,
  ExifModel,
  ExifWidth,
  ExifHeight,
  AudioArtist,
  AudioTitle,
  AudioAlbum,
  AudioGenre,
  AudioTrack,
  AudioYear,
  PageTitle,  // {title}: the web page's title
  Pinyin,     // the name's pinyin initials
  Literal,    // a default in quotes
};

// What kind of value a field gives: how its format is read.
enum class FieldValueKind : uint8_t { Text, Number, Time };

FieldValueKind ValueKindOf(FieldId id);

struct FieldSourceRef {
  FieldId id = FieldId::Literal;
  std::string literal;  // for Literal
  std::string written;  // as the template names it, for the notes
};

struct TemplatePart {
  std::string literal;                  // text before the field (or the whole part)
  std::vector<FieldSourceRef> sources;  // empty: a literal part alone
  std::string format;
  std::size_t numberWidth = 0;  // the format as a number's width in digits, read once
};

struct NameTemplate {
  std::vector<TemplatePart> parts;
  bool Uses(FieldId id) const;
};

// The template `text` stands for (internal code page); nullopt with the reason in `error`.
std::optional<NameTemplate> ParseTemplate(std::string_view text, std::string& error);

// A number as a format of digits writes it: padded with zeros to that many digits.
std::string PaddedNumber(int64_t value, std::string_view format);
// The width in digits a format pads a number to: 0 unless it is digits alone.
std::size_t NumberWidth(std::string_view format);
// `value` padded with zeros to `width` digits, appended to `out`.
void AppendPaddedNumber(int64_t value, std::size_t width, std::string& out);

}  // namespace flarnom
