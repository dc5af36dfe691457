#pragma once
// The folder picker's dialog: a tree of the root folder and the folders
// below it, an optional text field for typing a folder, and an optional
// button that makes a new folder.

#include <QDialog>
#include <QFileIconProvider>
#include <QString>

class QDialogButtonBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace flarnom {

class FolderTreeProxy;

// Flags of the picker.
inline constexpr int kPickerEditBox = 0x10;          // the text field
inline constexpr int kPickerNewFolderButton = 0x40;  // the button "新建文件夹"

class FolderPickerDialog : public QDialog {
  Q_OBJECT

 public:
  // `rootPath`: a clean absolute path of an existing folder. `browseRoot` is
  // selected at opening when it is an existing folder at or below the root.
  FolderPickerDialog(const QString& rootPath, const QString& browseRoot, int flags,
                     QWidget* parent = nullptr);

  // The folder the tree has selected, or the empty text.
  QString selectedFolder() const;
  // The folder OK confirms: with the text field, the folder its text names
  // (relative to the selected folder, or to the root when none is selected);
  // without it, the selected folder. Empty while that is not an existing
  // folder at or below the root.
  QString chosenFolder() const;

  void accept() override;

 private:
  void Select(const QString& folder);
  void ShowSelectionInTextField();
  void MakeNewFolder();
  void UpdateOkButton();

  QString root_;
  bool hasTextField_;
  QFileIconProvider icons_;  // folder icons from the style, with or without an icon theme
  QFileSystemModel* files_;
  FolderTreeProxy* filter_;
  QTreeView* tree_;
  QLineEdit* edit_;
  QPushButton* newFolderButton_;
  QDialogButtonBox* buttons_;
};

}  // namespace flarnom
