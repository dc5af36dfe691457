/*
 * Turns a root identifier into an absolute, cleaned folder path, falling back to "/" when the
 * videos folder is unset or is not an existing directory.
 */
#include "ui/picker_root.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "ui/folder_picker.h"

namespace flarnom {

QString PickerRootPath(int rootId) {
  if (rootId == kVideosFolderRoot) {
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (!videos.isEmpty() && QFileInfo(videos).isDir()) {
      return QDir::cleanPath(QFileInfo(videos).absoluteFilePath());
    }
  }
  return QStringLiteral("/");
}

}  // namespace flarnom
