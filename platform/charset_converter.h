#pragma once
// Streams text in a named character set ("UTF-8", "UTF-16LE", "big5",
// "windows-1252", any name ICU knows) into the internal code page, piece by
// piece, so that a file of any size can be converted in bounded memory.
// Strict: bytes with no character in that set are a failure, never a
// substitute character.

#include <memory>
#include <string>
#include <string_view>

#include "platform/strict_converter.h"

namespace flarnom {

class CharsetConverter {
 public:
  // Null when ICU knows no character set by that name. `into`: the set the
  // text is converted into, the internal code page unless named.
  static std::unique_ptr<CharsetConverter> Open(const std::string& charset,
                                                const char* into = "gb18030");
  ~CharsetConverter();
  CharsetConverter(const CharsetConverter&) = delete;
  CharsetConverter& operator=(const CharsetConverter&) = delete;

  // Appends the conversion of the next piece to `out`. A character split
  // between pieces is held back until the next call; `last` ends the text.
  // False when the text is not valid in the character set; the converter is
  // then spent.
  bool Convert(std::string_view in, bool last, std::string& out);

 private:
  CharsetConverter(ConverterPtr from, ConverterPtr to);

  ConverterPtr from_;
  ConverterPtr to_;
  // ICU's pivot (UTF-16) buffer and its fill, kept across pieces.
  static constexpr std::size_t kPivotSize = 1024;
  std::unique_ptr<char16_t[]> pivot_;
  char16_t* pivotSource_;
  char16_t* pivotTarget_;
  bool started_ = false;
};

}  // namespace flarnom
