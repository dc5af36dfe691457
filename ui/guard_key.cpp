#include "ui/guard_key.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/private_folder.h"

namespace flarnom {

GuardKey GuardKeyFor(const QString& guardClass, const QString& guardTitle, const QString& folder) {
  if (folder.isEmpty()) return {};  // no private folder: no place to meet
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
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    // The session's own: Qt checks that it is the user's and private.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty()) return folder;
  }
  // A folder of the user's own in the shared temporary folder, made private
  // and checked: whoever else may write a folder could plant a link or hold
  // the lock there. Empty when it cannot be had (another user made it first).
  const QString folder =
      QDir(QDir::tempPath()).filePath(QStringLiteral("flarnom-%1").arg(::geteuid()));
  OpenFolder open;
  return OpenPrivateFolder(QFile::encodeName(folder).toStdString(), open) == 0 ? folder : QString();
}

}  // namespace flarnom
