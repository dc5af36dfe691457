#pragma once
// What a later copy of the program says to the running one on the guard's
// socket: one line, either "come-forward" or "open " and a folder's path. The
// running copy reads only what a well-formed line holds, since whoever can
// reach the socket may write anything.

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace flarnom {

// Asks the running copy to bring its window to the front.
inline constexpr QByteArrayView kComeForwardLine = "come-forward\n";
// The running copy's answer once it has taken the request.
inline constexpr QByteArrayView kDoneLine = "done\n";
// The longest line a running copy reads; a caller that sends more is dropped.
// A path of PATH_MAX bytes, each percent-encoded, fits.
inline constexpr qsizetype kLongestRequestLine = 3 * 4096 + 16;

// The line that hands `absolutePath` over. The path's bytes are
// percent-encoded, so any name (with a line break, or bytes that are not
// UTF-8) travels whole in one line.
QByteArray OpenFolderLine(const QString& absolutePath);

// What a complete line (with its line break) asks for.
struct HandOverRequest {
  QString folder;  // empty for come-forward alone
};

// The request a line holds, or nothing when the line is not one of ours: an
// unknown word, a path that is not absolute, holds a NUL byte, or is longer
// than a path can be.
std::optional<HandOverRequest> ReadRequestLine(QByteArrayView line);

}  // namespace flarnom
