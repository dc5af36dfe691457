/*
 * Turns one line of text into a JsonObject in a single left-to-right pass. ParseJsonLine lends the
 * caller's error string to a Parser, whose Object method drives the work: it reads each key
 * through String and each value through Value, and these move the shared position pos_ past what
 * they accept. The first problem stops the parse: its message goes into the error string and the
 * caller gets nullopt, so no half-read object gets out.
 */
#include "history/json_reader.h"

#include "platform/utf8_text.h"

namespace flarnom {
namespace {

// Keeps pos_ at the next unread byte, at most text_.size(). Both text_ and error_ refer to the
// caller's data, so a Parser must not outlive them. One Parser serves one call of Object, since
// pos_ is not set back.
class Parser {
 public:
  Parser(std::string_view text, std::string& error) : text_(text), error_(error) {}

  std::optional<JsonObject> Object() {
    JsonObject object;
    SkipBlanks();
    if (!Take('{')) return Fail("a record must be one JSON object");
    SkipBlanks();
    if (!Take('}')) {
      for (;;) {
        std::string key;
        JsonValue value;
        SkipBlanks();
        // String fails without a message just when the opening quote is absent; after its other
        // failures error_ already holds the exact reason, which is passed on.
        if (!String(key)) return Fail(error_.empty() ? "expected a key in quotes" : error_);
        SkipBlanks();
        if (!Take(':')) return Fail("expected ':' after a key");
        SkipBlanks();
        if (!Value(value)) return std::nullopt;
        if (object.Find(key)) return Fail("the key \"" + key + "\" is given twice");
        object.fields.emplace_back(std::move(key), std::move(value));
        SkipBlanks();
        if (Take('}')) break;
        if (!Take(',')) return Fail("expected ',' or '}'");
      }
    }
    SkipBlanks();
    if (pos_ != text_.size()) return Fail("text after the end of the object");
    return object;
  }

 private:
  bool Take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  std::nullopt_t Fail(std::string message) {
    error_ = std::move(message);
    return std::nullopt;
  }
  bool Error(std::string message) {
    error_ = std::move(message);
    return false;
  }

  bool Value(JsonValue& out) {
    if (pos_ >= text_.size()) return Error("a value is missing");
    const char c = text_[pos_];
    if (c == '"') {
      out.type = JsonValue::Type::String;
      return String(out.text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) return Integer(out);
    // Just the prefix is matched, so `truex` passes here and is then refused by Object, which
    // finds neither ',' nor '}' after the value.
    if (text_.substr(pos_).starts_with("true") || text_.substr(pos_).starts_with("false")) {
      out.type = JsonValue::Type::Bool;
      out.boolean = c == 't';
      pos_ += out.boolean ? 4 : 5;
      return true;
    }
    if (c == '{' || c == '[') return Error("nested values are not part of a record");
    return Error("not a string, a whole number, true or false");
  }

  bool Integer(JsonValue& out) {
    out.type = JsonValue::Type::Integer;
    out.negative = Take('-');
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      const unsigned digit = static_cast<unsigned>(text_[pos_] - '0');
      // Tested before multiplying, as the product could wrap. With 1844674407370955161 read so
      // far, a digit 5 gives exactly UINT64_MAX and passes, while a 6 lowers the limit to
      // 1844674407370955160 and is refused.
      if (out.magnitude > (UINT64_MAX - digit) / 10) return Error("a number beyond 64 bits");
      out.magnitude = out.magnitude * 10 + digit;
      ++pos_;
    }
    const std::size_t digits = pos_ - start;
    if (digits == 0) return Error("a '-' without digits");
    if (digits > 1 && text_[start] == '0') return Error("a number with a leading zero");
    if (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E')) {
      return Error("not a whole number");
    }
    // The negative range reaches one further than the positive: -9223372036854775808 passes,
    // -9223372036854775809 does not. `-0` passes too, with negative set and magnitude 0.
    if (out.negative && out.magnitude > static_cast<uint64_t>(INT64_MAX) + 1) {
      return Error("a number beyond 64 bits");
    }
    return true;
  }

  bool String(std::string& out) {
    if (!Take('"')) return false;
    for (;;) {
      if (pos_ >= text_.size()) return Error("a string without its closing quote");
      const auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return Error("a control character inside a string");
      if (c == '\\') {
        if (!Escape(out)) return false;
      } else if (c >= 0x80) {
        const std::size_t length = Utf8CharLength(text_, pos_);
        if (length == 0) return Error("bytes that are not UTF-8 inside a string");
        out.append(text_, pos_, length);
        pos_ += length;
      } else {
        out += static_cast<char>(c);
        ++pos_;
      }
    }
  }

  bool Escape(std::string& out) {
    ++pos_;  // the backslash
    if (pos_ >= text_.size()) return Error("a string without its closing quote");
    const char c = text_[pos_++];
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return Error("an unknown escape in a string");
    }
    unsigned code = 0;
    if (!Hex4(code)) return false;
    if (code >= 0xDC80 && code <= 0xDCFF) {
      out += static_cast<char>(code & 0xFF);  // a byte that is not UTF-8 (json_writer.h)
      return true;
    }
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned low = 0;
      if (!text_.substr(pos_).starts_with("\\u")) return Error("a lone surrogate in a string");
      pos_ += 2;
      if (!Hex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return Error("a lone surrogate in a string");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      return Error("a lone surrogate in a string");
    }
    AppendUtf8(out, code);
    return true;
  }

  bool Hex4(unsigned& code) {
    // pos_ is at most the text's size, so the subtraction cannot wrap.
    if (text_.size() - pos_ < 4) return Error("a \\u escape without four hex digits");
    for (int i = 0; i < 4; ++i) {
      const char h = text_[pos_++];
      code <<= 4;
      if (h >= '0' && h <= '9') {
        code |= static_cast<unsigned>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        code |= static_cast<unsigned>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        code |= static_cast<unsigned>(h - 'A' + 10);
      } else {
        return Error("a \\u escape without four hex digits");
      }
    }
    return true;
  }

  // Puts the low bits, six at a time, into continuation bytes and the rest into the lead byte:
  // 0xE9 becomes 0xC3 0xA9. Escape hands over no surrogates, and a pair gives at most 0x10FFFF, so
  // four bytes suffice.
  static void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string& error_;
};

}  // namespace

// The pointer leads into `fields`, so it goes bad once that vector grows or the object is gone;
// null means the key is absent.
const JsonValue* JsonObject::Find(std::string_view key) const {
  for (const auto& [name, value] : fields) {
    if (name == key) return &value;
  }
  return nullptr;
}

std::optional<JsonObject> ParseJsonLine(std::string_view line, std::string& error) {
  // Object takes an empty error_ to mean that String gave no reason, so a message left from an
  // earlier line would be reported in its place.
  error.clear();
  return Parser(line, error).Object();
}

}  // namespace flarnom
