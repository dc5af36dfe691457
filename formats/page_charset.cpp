#include "formats/page_charset.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/charset_converter.h"
#include "platform/gb_text.h"
#include "platform/utf8_text.h"

namespace flarnom {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Markup is ASCII, and the charset is not known yet: the look below is at
// bytes of a copy with ASCII letters lower-cased.

// The part of the page whose bytes decide: up to a NUL (the end of the text)
// and up to the end of the line that holds the first "title".
std::string_view DecidingPart(std::string_view head, std::string_view lowered) {
  std::size_t end = std::min(head.find('\0'), head.size());
  const std::size_t title = lowered.substr(0, end).find("title");
  if (title != std::string_view::npos) {
    end = std::min(end, head.find_first_of("\r\n", title));
  }
  return head.substr(0, end);
}

// The label after "charset" at `at` in a tag: charset = "label", quotes optional.
std::string_view LabelAfter(std::string_view tag, std::size_t at) {
  std::size_t pos = at + std::string_view("charset").size();
  while (pos < tag.size() && IsBlank(tag[pos])) ++pos;
  if (pos >= tag.size() || tag[pos] != '=') return {};
  ++pos;
  while (pos < tag.size() && IsBlank(tag[pos])) ++pos;
  if (pos < tag.size() && (tag[pos] == '"' || tag[pos] == '\'')) ++pos;
  const std::size_t end = tag.find_first_of(" \t\r\n\f\"';>/,", pos);
  return tag.substr(pos, end == std::string_view::npos ? end : end - pos);
}

constexpr std::array kGbLabels = {
    "gbk",   "gb2312",  "gb_2312",     "gb_2312-80",      "gb18030",
    "x-gbk", "chinese", "csgb2312",    "csiso58gb231280", "iso-ir-58",
    "cp936", "ms936",   "windows-936", "euc-cn",          "x-euc-cn",
};
constexpr std::array kUtf8Labels = {
    "utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "x-unicode20utf8",
};
// A declaration of a 16-bit form, read in an ASCII-compatible page, means
// UTF-8 (as browsers take it).
constexpr std::array kUtf16Labels = {
    "utf-16",    "utf-16le",        "utf-16be",    "unicode",     "ucs-2",
    "csunicode", "iso-10646-ucs-2", "unicodefeff", "unicodefffe",
};
// Pages labelled Latin-1 or ASCII are written in Windows-1252 (as browsers take them).
constexpr std::array kLatin1Labels = {
    "iso-8859-1", "iso8859-1",      "iso88591", "iso_8859-1",  "iso_8859-1:1987", "latin1",
    "l1",         "cp819",          "ibm819",   "csisolatin1", "iso-ir-100",      "us-ascii",
    "ascii",      "ansi_x3.4-1968", "cp1252",   "x-cp1252",    "windows-1252",
};

template <typename Labels>
bool IsOneOf(std::string_view label, const Labels& labels) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// The character set a declared label stands for; nullopt when it is unknown.
std::optional<std::string> CharsetOfLabel(std::string_view label) {
  const std::string lowered = AsciiLowerEveryByte(label);
  if (IsOneOf(lowered, kGbLabels)) return std::string();
  if (IsOneOf(lowered, kUtf8Labels) || IsOneOf(lowered, kUtf16Labels)) return "UTF-8";
  if (IsOneOf(lowered, kLatin1Labels)) return "windows-1252";
  if (lowered.empty() || !CharsetConverter::Open(lowered)) return std::nullopt;
  return lowered;
}

// The first known charset declared in a <meta> tag.
std::optional<std::string> DeclaredCharset(std::string_view lowered) {
  for (std::size_t meta = lowered.find("<meta"); meta != std::string_view::npos;
       meta = lowered.find("<meta", meta + 1)) {
    std::string_view tag = lowered.substr(meta);
    tag = tag.substr(0, tag.find('>'));
    for (std::size_t at = tag.find("charset"); at != std::string_view::npos;
         at = tag.find("charset", at + 1)) {
      if (auto charset = CharsetOfLabel(LabelAfter(tag, at))) return charset;
    }
  }
  return std::nullopt;
}

bool HasNonAscii(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

PageCharset DecidePageCharset(std::string_view head) {
  if (StartsWith(head, "\xEF\xBB\xBF")) return {"UTF-8", 3, true};
  if (StartsWith(head, "\xFF\xFE")) return {"UTF-16LE", 2, true};
  if (StartsWith(head, "\xFE\xFF")) return {"UTF-16BE", 2, true};

  const std::string lowered = AsciiLowerEveryByte(head);
  const std::string_view part = DecidingPart(head, lowered);
  if (auto declared = DeclaredCharset(std::string_view(lowered).substr(0, part.size()))) {
    return {*declared, 0, true};
  }
  return {};
}

bool TitleIsUtf8(std::string_view rawTitle) {
  return HasNonAscii(rawTitle) && IsValidUtf8(rawTitle);
}

}  // namespace flarnom
