/*
 * Builds JSON text by appending straight to a caller's string. Each JsonLine method that adds a
 * field first has Key write the comma, if one is due, and the quoted key, then appends the value;
 * strings go through AppendEscaped. The object is complete once End has been called, and nothing
 * here checks for a key given twice, which the reader would refuse.
 */
#include "history/json_writer.h"

#include <charconv>

#include "platform/utf8_text.h"

namespace flarnom {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendEscape(std::string& out, unsigned code) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

bool IsPlain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// `bytes` as the inside of a JSON string.
void AppendEscaped(std::string& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t plain = i;  // most names are plain ASCII: appended a run at a time
    while (plain < bytes.size() && IsPlain(static_cast<unsigned char>(bytes[plain]))) ++plain;
    out.append(bytes, i, plain - i);
    i = plain;
    if (i == bytes.size()) break;
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      const std::size_t length = Utf8CharLength(bytes, i);
      if (length == 0) {
        AppendEscape(out, 0xDC00 | c);  // a stray byte, kept as itself
        ++i;
      } else {
        out.append(bytes, i, length);
        i += length;
      }
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else {
      AppendEscape(out, c);
      ++i;
    }
  }
}

template <typename Number>
void AppendNumber(std::string& out, Number value) {
  // The longest 64-bit values, UINT64_MAX and INT64_MIN with its sign, take 20 characters, so
  // to_chars cannot run out of room.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view bytes) {
  out += '"';
  AppendEscaped(out, bytes);
  out += '"';
}

JsonLine& JsonLine::Text(std::string_view key, std::string_view value) {
  Key(key);
  AppendJsonString(out_, value);
  return *this;
}

JsonLine& JsonLine::Signed(std::string_view key, int64_t value) {
  Key(key);
  AppendNumber(out_, value);
  return *this;
}

JsonLine& JsonLine::Unsigned(std::string_view key, uint64_t value) {
  Key(key);
  AppendNumber(out_, value);
  return *this;
}

JsonLine& JsonLine::Bool(std::string_view key, bool value) {
  Key(key);
  out_ += value ? "true" : "false";
  return *this;
}

JsonLine& JsonLine::Value(std::string_view key, const JsonValue& value) {
  switch (value.type) {
    case JsonValue::Type::String: return Text(key, value.text);
    case JsonValue::Type::Bool: return Bool(key, value.boolean);
    case JsonValue::Type::Integer:
      if (!value.negative) return Unsigned(key, value.magnitude);
      Key(key);
      // The sign is written apart because the magnitude may be 9223372036854775808, which has no
      // positive int64_t.
      out_ += '-' + std::to_string(value.magnitude);
      return *this;
  }
  return *this;
}

void JsonLine::Key(std::string_view key) {
  // Keys are this program's own ASCII names: nothing in them is escaped.
  out_ += first_ ? "\"" : ",\"";
  first_ = false;
  out_.append(key);
  out_ += "\":";
}

}  // namespace flarnom
