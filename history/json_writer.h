#pragma once
// Writes one flat JSON object as one line: the journals' records, and the
// command line's `--output json`.
//
// Strings are byte strings. Valid UTF-8 is written as it is (quotes,
// backslashes and control characters escaped); a byte that is not part of
// valid UTF-8 is written as a lone low surrogate "\udc80" to "\udcff", which
// the reader turns back into the same byte, so every name survives exactly.

#include <cstdint>
#include <string>
#include <string_view>

#include "history/json_reader.h"

namespace flarnom {

// Appends `bytes` to `out` as a JSON string, quotes included.
void AppendJsonString(std::string& out, std::string_view bytes);

// Builds {"key":value,...} followed by a newline at the end of `out`. Keys
// are plain ASCII names, written as they are.
class JsonLine {
 public:
  explicit JsonLine(std::string& out) : out_(out) { out_ += '{'; }
  JsonLine& Text(std::string_view key, std::string_view value);
  JsonLine& Signed(std::string_view key, int64_t value);
  JsonLine& Unsigned(std::string_view key, uint64_t value);
  JsonLine& Bool(std::string_view key, bool value);
  // A value as the reader gives it back.
  JsonLine& Value(std::string_view key, const JsonValue& value);
  // Closes the object and the line.
  void End() { out_ += "}\n"; }

 private:
  void Key(std::string_view key);

  std::string& out_;
  bool first_ = true;
};

}  // namespace flarnom
