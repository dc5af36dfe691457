#include "ui/guard_key.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace flarnom {

GuardKey GuardKeyFor(const QString& guardClass, const QString& guardTitle, const QString& folder) {
  // The title may hold any character, so the names carry a digest of the pair.
  QCryptographicHash digest(QCryptographicHash::Sha256);
  digest.addData(guardClass.toUtf8());
  digest.addData(QByteArrayView("\n", 1));
  digest.addData(guardTitle.toUtf8());
  const QString stem =
      QDir(folder).filePath(QStringLiteral("flarnom-%1-%2")
                                .arg(::getuid())
                                .arg(QString::fromLatin1(digest.result().toHex().left(24))));
  return {stem + QStringLiteral(".lock"), stem + QStringLiteral(".socket")};
}

QString GuardFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return folder.isEmpty() ? QDir::tempPath() : folder;
}

}  // namespace flarnom
