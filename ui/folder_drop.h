#pragma once
// Takes a folder dragged from a file manager onto a folder box. Only a drag of
// one local folder is accepted; the box's line edit would otherwise insert the
// dragged URL as text.

#include <QObject>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

namespace flarnom {

class FolderDrop : public QObject {
  Q_OBJECT
 public:
  // Watches `box` and the widgets inside it (a combo box's line edit); `dropped`
  // gets the folder's path.
  FolderDrop(QWidget* box, std::function<void(const QString& folder)> dropped);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const QString&)> dropped_;
};

// The local folder that a drag carries, or an empty text when it carries
// anything else (files, several items, remote URLs, plain text).
QString DraggedFolder(const QMimeData* data);

}  // namespace flarnom
