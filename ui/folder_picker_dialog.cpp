/*
 * Shows a file system model through a filtering proxy in a tree, so an index is mapped to the
 * source before its path is read, and back before an item is selected. A changed selection or a
 * rename rewrites the text field, and a changed text re-evaluates the OK button. chosenFolder() is
 * the one rule for what may be confirmed: the button's state, accept() and the caller's result all
 * rest on it.
 */
#include "ui/folder_picker_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/folder_paths.h"
#include "ui/folder_tree_proxy.h"

namespace flarnom {

namespace {

const QString kTitle = QStringLiteral("目录选择");
const QString kNewFolder = QStringLiteral("新建文件夹");

}  // namespace

FolderPickerDialog::FolderPickerDialog(const QString& rootPath, const QString& browseRoot,
                                       int flags, QWidget* parent)
    : QDialog(parent),
      root_(rootPath),
      hasTextField_(flags & kPickerEditBox),
      files_(new QFileSystemModel(this)),
      filter_(new FolderTreeProxy(root_, this)),
      tree_(new QTreeView(this)),
      edit_(new QLineEdit(this)),
      newFolderButton_(new QPushButton(kNewFolder, this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setWindowTitle(kTitle);
  tree_->setObjectName(QStringLiteral("folderTree"));
  edit_->setObjectName(QStringLiteral("folderEdit"));
  newFolderButton_->setObjectName(QStringLiteral("newFolderButton"));
  buttons_->setObjectName(QStringLiteral("buttons"));
  buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

  files_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  files_->setReadOnly(false);  // a new folder is named in place
  files_->setIconProvider(&icons_);
  filter_->setSourceModel(files_);
  // One call is enough: the proxy sorts dynamically by default, so folders loaded later are placed
  // in order too.
  filter_->sort(0);
  tree_->setModel(filter_);
  tree_->setHeaderHidden(true);
  for (int column = 1; column < files_->columnCount(); ++column) tree_->hideColumn(column);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Only the edit key starts a rename by hand, not a double click; MakeNewFolder opens its editor
  // directly.
  tree_->setEditTriggers(QAbstractItemView::EditKeyPressed);

  auto* heading = new QLabel(kTitle, this);
  auto* editLabel = new QLabel(QStringLiteral("文件夹:"), this);
  editLabel->setBuddy(edit_);
  auto* editRow = new QHBoxLayout;
  editRow->addWidget(editLabel);
  editRow->addWidget(edit_);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(newFolderButton_);
  buttonRow->addStretch();
  buttonRow->addWidget(buttons_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(tree_, 1);
  layout->addLayout(editRow);
  layout->addLayout(buttonRow);
  editLabel->setVisible(hasTextField_);
  edit_->setVisible(hasTextField_);
  newFolderButton_->setVisible(flags & kPickerNewFolderButton);
  resize(360, 440);

  // accept() is virtual, so this reaches the override below with its check.
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(newFolderButton_, &QPushButton::clicked, this, &FolderPickerDialog::MakeNewFolder);
  connect(edit_, &QLineEdit::textChanged, this, &FolderPickerDialog::UpdateOkButton);
  connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &FolderPickerDialog::ShowSelectionInTextField);
  // A rename need not change the selection, so without this the text field could keep the old
  // name.
  connect(files_, &QFileSystemModel::fileRenamed, this,
          &FolderPickerDialog::ShowSelectionInTextField);

  // Cleaned because IsSameOrBelow compares text: a trailing "/" or a ".." would mislead it.
  const QString start = browseRoot.isEmpty() ? QString() : QDir::cleanPath(browseRoot);
  const bool selectable =
      !start.isEmpty() && IsSameOrBelow(start, root_) && QFileInfo(start).isDir();
  // Loads the path to the folder shown first at once, so it can be selected.
  files_->setRootPath(selectable ? start : root_);
  // The view holds the root as its one top item.
  tree_->setRootIndex(root_ == QLatin1String("/")
                          ? QModelIndex()
                          : filter_->mapFromSource(files_->index(QFileInfo(root_).path())));
  // For the root "/home/u/Videos" the view's own root is "/home/u"; the proxy hides the other
  // folders there, and this opens the one left.
  tree_->expand(filter_->mapFromSource(files_->index(root_)));
  if (selectable) Select(start);
  // With nothing selected no signal has come yet, and OK would start out enabled.
  UpdateOkButton();
}

QString FolderPickerDialog::selectedFolder() const {
  const QModelIndexList selected = tree_->selectionModel()->selectedRows();
  if (selected.isEmpty()) return {};
  return files_->filePath(filter_->mapToSource(selected.first()));
}

QString FolderPickerDialog::chosenFolder() const {
  QString folder = selectedFolder();
  if (hasTextField_) {
    // An emptied field confirms nothing, even with a folder selected; resolving it would give the
    // base folder.
    if (edit_->text().isEmpty()) return {};
    // With "/v/a" selected, "b" gives "/v/a/b" and "../c" gives "/v/c"; the absolute text a
    // selection puts in the field stays as it is.
    folder = ResolveTypedFolder(edit_->text(), folder.isEmpty() ? root_ : folder);
  }
  // The typed path is already clean, so one that climbs out of the root by ".." fails here, as
  // does a file or a missing folder.
  if (folder.isEmpty() || !IsSameOrBelow(folder, root_) || !QFileInfo(folder).isDir()) return {};
  return folder;
}

void FolderPickerDialog::accept() {
  // Asks the disk again: when the folder has gone since OK was enabled, the dialog stays open.
  if (!chosenFolder().isEmpty()) QDialog::accept();
}

void FolderPickerDialog::Select(const QString& folder) {
  const QModelIndex item = filter_->mapFromSource(files_->index(folder));
  tree_->setCurrentIndex(item);
  tree_->scrollTo(item);
}

void FolderPickerDialog::ShowSelectionInTextField() {
  edit_->setText(QDir::toNativeSeparators(selectedFolder()));
  // setText() signals only a text that differs, so the button is also updated directly.
  UpdateOkButton();
}

void FolderPickerDialog::MakeNewFolder() {
  QString parent = selectedFolder();
  if (parent.isEmpty()) parent = root_;
  const QModelIndex made = files_->mkdir(files_->index(parent), FreeFolderName(parent, kNewFolder));
  // mkdir() gives an invalid index when it fails; the selection then stays as it was.
  if (!made.isValid()) return;
  const QModelIndex item = filter_->mapFromSource(made);
  tree_->setCurrentIndex(item);
  // Opens collapsed parents as well, so the name editor has a visible item to appear on.
  tree_->scrollTo(item);
  tree_->edit(item);
}

void FolderPickerDialog::UpdateOkButton() {
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(!chosenFolder().isEmpty());
}

}  // namespace flarnom
