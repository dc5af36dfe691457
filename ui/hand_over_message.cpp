/*
 * Writes and reads the request lines; both directions share the open word and the
 * percent-encoding, so they have to change together.
 */
#include "ui/hand_over_message.h"

#include <climits>

#include <QFile>

namespace flarnom {

namespace {

constexpr QByteArrayView kOpenWord = "open ";

}  // namespace

QByteArray OpenFolderLine(const QString& absolutePath) {
  return kOpenWord.toByteArray() + QFile::encodeName(absolutePath).toPercentEncoding() + '\n';
}

std::optional<HandOverRequest> ReadRequestLine(QByteArrayView line) {
  if (line == kComeForwardLine) return HandOverRequest{};
  if (!line.startsWith(kOpenWord) || !line.endsWith('\n')) return std::nullopt;
  const QByteArrayView encoded = line.sliced(kOpenWord.size()).chopped(1);
  if (encoded.contains('\n')) return std::nullopt;
  const QByteArray path = QByteArray::fromPercentEncoding(encoded.toByteArray());
  // Checked after decoding, since "%00" becomes a NUL byte only then; PATH_MAX counts the closing
  // NUL, hence ">=".
  if (path.isEmpty() || path.front() != '/' || path.contains('\0') || path.size() >= PATH_MAX) {
    return std::nullopt;
  }
  return HandOverRequest{QFile::decodeName(path)};
}

}  // namespace flarnom
