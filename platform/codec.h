#pragma once
// Conversion between the internal code page (GB18030, a superset of GBK that
// gives every Unicode character a form) and UTF-8, the file system's and the
// outside world's encoding. Nothing is ever substituted: text that has no exact
// form on the other side is a conversion failure.
//
// A Codec holds ICU converters and is not safe to share between threads:
// every thread (a run, the window) owns its own.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct UConverter;

namespace flarnom {

class Codec {
 public:
  Codec();
  ~Codec();
  Codec(const Codec&) = delete;
  Codec& operator=(const Codec&) = delete;

  // nullopt when `utf8` is not valid UTF-8.
  std::optional<std::string> Utf8ToInternal(std::string_view utf8);
  // nullopt when `internal` is not valid GB18030.
  std::optional<std::string> InternalToUtf8(std::string_view internal);
  // The same, appended to `out`; false (and `out` as it was) when not valid.
  bool AppendInternalAsUtf8(std::string_view internal, std::string& out);

 private:
  std::optional<std::string> Convert(UConverter* from, UConverter* to, std::string_view in,
                                     std::size_t growth);
  // One character for the character cache: false when it has no form.
  bool ConvertOne(UConverter* from, UConverter* to, std::string_view character, std::string& form);
  struct Converters;
  std::unique_ptr<Converters> converters_;
};

// Escapes a byte string for a message: printable ASCII as is, every other byte as \xNN.
std::string EscapeBytes(std::string_view bytes);

}  // namespace flarnom
