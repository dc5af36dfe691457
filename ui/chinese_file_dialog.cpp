/*
 * Puts a proxy between the file dialog and its file system model. The proxy rewrites the display
 * text of the date column and passes everything else through.
 */
#include "ui/chinese_file_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace flarnom {
namespace {

constexpr int kDateColumn = 3;  // QFileSystemModel's "Date Modified"

class ChineseDates : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || index.column() != kDateColumn || !files) {
      return QIdentityProxyModel::data(index, role);
    }
    return QLocale(QLocale::Chinese, QLocale::China)
        .toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
  }
};

}  // namespace

void UseChineseFileDialog(QFileDialog& dialog) {
  // Comes with the proxy, since a native dialog would not show its items through it.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The dialog is the proxy's parent and deletes it.
  dialog.setProxyModel(new ChineseDates(&dialog));
}

}  // namespace flarnom
