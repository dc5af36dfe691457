#include "ui/folder_picker.h"

#include <QFileDialog>

namespace flarnom {

// Placeholder: a plain folder dialog until the picker lands.
QString BrowseForFolder(QWidget* owner, int, int, QString& browseRoot) {
  QString chosen = QFileDialog::getExistingDirectory(owner, QStringLiteral("目录选择"), browseRoot);
  if (!chosen.isEmpty()) browseRoot = chosen;
  return chosen;
}

}  // namespace flarnom
