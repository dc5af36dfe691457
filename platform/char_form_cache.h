#pragma once
// Each character's form in the other encoding, converted once by the strict
// converters and then looked up. Names are short: setting ICU up for each
// name cost more than converting it, and a large tree converts every name
// several times. GB18030 and UTF-8 are both without state, so a character's
// form alone is its form within any text.
//
// Only two-byte GB18030 characters and characters of the Basic Multilingual
// Plane are kept; text holding anything else is left to the caller whole.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace flarnom {

class CharFormCache {
 public:
  // Converts one character with the converters; false when it has no form.
  using ConvertOne = std::function<bool(std::string_view in, std::string& out)>;

  // Appends the UTF-8 form of `gb` to `out`; false when some character is
  // not a two-byte GB18030 one or has no form (then `out` is unspecified).
  bool GbToUtf8(std::string_view gb, std::string& out, const ConvertOne& convert);
  // Appends the GB18030 form of `utf8`; false when some character is not
  // well-formed UTF-8 of the Basic Multilingual Plane or has no form.
  bool Utf8ToGb(std::string_view utf8, std::string& out, const ConvertOne& convert);

 private:
  struct Form {
    uint8_t size = 0;  // 0: not yet converted; kNoForm: it has none
    std::array<char, 4> bytes{};
  };
  static constexpr uint8_t kNoForm = 0xFF;
  // A form, converted on first use; null when the character has none.
  static const Form* Lookup(std::vector<Form>& table, std::size_t index, std::size_t tableSize,
                            std::string_view character, const ConvertOne& convert);

  std::vector<Form> gbTwoByte_;  // by (lead - 0x81) * 191 + (trail - 0x40)
  std::vector<Form> bmp_;        // by code point
};

}  // namespace flarnom
