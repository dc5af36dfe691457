/*
 * Filters and orders the folder tree in two callbacks that the proxy model makes with indexes of
 * the source model.
 */
#include "ui/folder_tree_proxy.h"

#include <utility>

#include <QFileSystemModel>

#include "ui/folder_paths.h"

namespace flarnom {

FolderTreeProxy::FolderTreeProxy(QString root, QObject* parent)
    : QSortFilterProxyModel(parent), root_(std::move(root)) {
  collator_.setNumericMode(true);
  collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

bool FolderTreeProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
  const QString path = files->filePath(files->index(sourceRow, 0, sourceParent));
  // With the root "/a/b", "/a" passes by the second test and "/a/c" by neither; a hidden parent
  // would hide the root too.
  return IsSameOrBelow(path, root_) || IsSameOrBelow(root_, path);
}

bool FolderTreeProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  return collator_.compare(left.data().toString(), right.data().toString()) < 0;
}

}  // namespace flarnom
