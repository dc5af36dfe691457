/*
 * Runs the dialog modally and writes `browseRoot` only on acceptance, so a later call can open at
 * the last confirmed folder.
 */
#include "ui/folder_picker.h"

#include "ui/folder_picker_dialog.h"
#include "ui/picker_root.h"

namespace flarnom {

QString BrowseForFolder(QWidget* owner, int root, int flags, QString& browseRoot) {
  FolderPickerDialog dialog(PickerRootPath(root), browseRoot, flags, owner);
  if (dialog.exec() != QDialog::Accepted) return {};
  browseRoot = dialog.chosenFolder();
  return browseRoot;
}

}  // namespace flarnom
