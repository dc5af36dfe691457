/*
 * Converts text between QString and the internal code page through UTF-8; the way in can refuse a
 * text, while the way out falls back to escapes.
 */
#include "ui/qt_text.h"

#include "core/shown_text.h"
#include "platform/codec.h"

namespace flarnom {

std::optional<std::string> ToInternal(Codec& codec, const QString& text) {
  // toUtf8 would silently turn a lone surrogate into a replacement character.
  if (!text.isValidUtf16()) return std::nullopt;
  const QByteArray utf8 = text.toUtf8();
  return codec.Utf8ToInternal(std::string_view(utf8.constData(), utf8.size()));
}

QString ToQString(Codec& codec, std::string_view internal) {
  const auto utf8 = codec.InternalToUtf8(internal);
  // On failure the whole text goes to EscapeBytes, not just the part that would not convert.
  const std::string shown = utf8 ? *utf8 : EscapeBytes(internal);
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

QString ToShownQString(Codec& codec, std::string_view internal) {
  return ToQString(codec, ShownText(internal));
}

}  // namespace flarnom
