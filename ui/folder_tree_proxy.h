#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>
#include <QString>

namespace flarnom {

// What the picker's tree shows of a QFileSystemModel: the root folder, the
// folders above it (so that the view can hold the root as its one top item)
// and the folders below it, each folder's entries in natural name order
// ("2" before "10").
class FolderTreeProxy : public QSortFilterProxyModel {
 public:
  FolderTreeProxy(QString root, QObject* parent);

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  QString root_;
  QCollator collator_;
};

}  // namespace flarnom
