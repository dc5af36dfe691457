#include "formats/utf8_runs.h"

#include <optional>

#include "platform/codec.h"
#include "platform/gb_text.h"

namespace flarnom {
namespace {

// The changed run back in the internal code page; GB18030 holds every
// character, so only a change that gave invalid UTF-8 leaves the run as it was.
void AppendChanged(Codec& codec, std::string_view run, const std::string& utf8,
                   const std::function<std::string(std::string_view)>& change, std::string& out) {
  const std::optional<std::string> back = codec.Utf8ToInternal(change(utf8));
  out.append(back ? std::string_view(*back) : run);
}

}  // namespace

std::string ChangeAsUtf8(std::string_view text,
                         const std::function<std::string(std::string_view)>& change) {
  Codec codec;
  std::string out;
  if (const std::optional<std::string> utf8 = codec.InternalToUtf8(text)) {
    AppendChanged(codec, text, *utf8, change, out);
    return out;
  }
  // Character by character: a run grows while its characters convert.
  std::string runUtf8;
  std::size_t runStart = 0;
  std::size_t at = 0;
  const auto flush = [&] {
    if (at > runStart)
      AppendChanged(codec, text.substr(runStart, at - runStart), runUtf8, change, out);
    runUtf8.clear();
  };
  ForEachChar(text, [&](std::string_view character) {
    if (!codec.AppendInternalAsUtf8(character, runUtf8)) {
      flush();
      out.append(character);
      runStart = at + character.size();
    }
    at += character.size();
  });
  flush();
  return out;
}

}  // namespace flarnom
