#pragma once
// Reads one line holding one flat JSON object, the shape of every journal
// record: string, whole-number and true/false values, no nesting. Anything
// else is refused with a reason, never guessed at.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace flarnom {

struct JsonValue {
  enum class Type { String, Integer, Bool };
  Type type = Type::String;
  std::string text;        // String: its bytes, escapes resolved (see json_writer.h)
  bool negative = false;   // Integer: its sign and size
  uint64_t magnitude = 0;  //
  bool boolean = false;    // Bool
  bool operator==(const JsonValue&) const = default;
};

struct JsonObject {
  std::vector<std::pair<std::string, JsonValue>> fields;  // in the order written
  const JsonValue* Find(std::string_view key) const;
};

// The object on `line` (without its newline); nullopt with `error` saying
// what is wrong: a syntax error, a repeated key, a number beyond 64 bits, a
// fraction, a nested value, bytes that are not UTF-8, ...
std::optional<JsonObject> ParseJsonLine(std::string_view line, std::string& error);

}  // namespace flarnom
