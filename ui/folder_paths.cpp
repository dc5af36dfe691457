/*
 * Compares and builds folder paths as plain text; only the search for a free name asks the file
 * system.
 */
#include "ui/folder_paths.h"

#include <QDir>
#include <QFileInfo>

namespace flarnom {

bool IsSameOrBelow(const QString& path, const QString& folder) {
  if (path == folder) return true;
  // Comparing with a closing "/" keeps "/a/bc" from counting as below "/a/b"; the root "/" already
  // ends in one.
  const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  return path.startsWith(prefix);
}

QString ResolveTypedFolder(const QString& text, const QString& base) {
  const QString path = QDir::fromNativeSeparators(text);
  return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : base + QLatin1Char('/') + path);
}

QString FreeFolderName(const QString& folder, const QString& stem) {
  const QDir dir(folder);
  QString name = stem;
  for (int number = 2; QFileInfo::exists(dir.filePath(name)); ++number) {
    name = QStringLiteral("%1 (%2)").arg(stem).arg(number);
  }
  return name;
}

}  // namespace flarnom
