#pragma once
// Texts between Qt's QString and the internal code page. The way is always
// QString -> UTF-8 -> Codec and back, so nothing is ever substituted.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace flarnom {

class Codec;

// The text in the internal code page; nullopt when it has no exact form there
// (a QString holding a lone surrogate).
std::optional<std::string> ToInternal(Codec& codec, const QString& text);

// An internal text for display. Bytes that are not valid GB18030 are shown
// escaped rather than guessed at.
QString ToQString(Codec& codec, std::string_view internal);

// A name, title or reason for display: ToQString of its ShownText, so that
// control characters appear escaped instead of acting.
QString ToShownQString(Codec& codec, std::string_view internal);

}  // namespace flarnom
