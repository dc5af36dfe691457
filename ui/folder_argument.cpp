/*
 * Finds the folder to open among the command line's arguments. LocalPathOf turns each one into a
 * local path or an empty text, and ChooseFolder looks the paths up on disk, keeping a fallback
 * until a real folder turns up.
 */
#include "ui/folder_argument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace flarnom {

QString LocalPathOf(const QString& argument) {
  const QUrl url(argument);
  const bool named = argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
  // "sftp://host/...": a place that is no local path.
  const bool elsewhere =
      !url.scheme().isEmpty() && argument.startsWith(url.scheme() + QLatin1String("://"));
  // A plain name with a colon, such as "notes:1.txt", may parse as having a scheme, but without
  // "://" it stays a path.
  if (!named) return elsewhere ? QString() : argument;
  if (!url.isValid() || !url.isLocalFile()) return {};
  if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) return {};
  // The path's own bytes: QUrl would read escapes of bytes that are not
  // UTF-8 as replacement characters.
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  // An escape of "%00" decodes to a zero byte, which would cut the path short in a system call.
  return path.contains('\0') ? QString() : QFile::decodeName(path);
}

FolderArgument ChooseFolder(const QStringList& arguments, const QString& workingFolder) {
  FolderArgument fileFolder, missing;
  for (const QString& argument : arguments) {
    const QString local = LocalPathOf(argument);
    if (local.isEmpty()) continue;
    const QFileInfo info(QDir(workingFolder).absoluteFilePath(local));
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    // A folder wins at once, even after a file: "a.txt docs" gives docs if that is a folder.
    if (info.isDir()) return {FolderArgument::Kind::kFolder, path};
    if (info.exists() && fileFolder.kind == FolderArgument::Kind::kNone) {
      fileFolder = {FolderArgument::Kind::kFolder, QDir::cleanPath(info.absolutePath())};
    } else if (!info.exists() && missing.kind == FolderArgument::Kind::kNone) {
      missing = {FolderArgument::Kind::kMissing, path};
    }
  }
  return fileFolder.kind != FolderArgument::Kind::kNone ? fileFolder : missing;
}

}  // namespace flarnom
