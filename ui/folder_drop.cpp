/*
 * Filters the drag and drop events of a box and its inner widgets. DraggedFolder makes the
 * decision at enter, move and drop alike, so the cursor's answer and the drop's outcome follow one
 * rule.
 */
#include "ui/folder_drop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace flarnom {

QString DraggedFolder(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return {};
  const QString path = url.toLocalFile();
  // The disk is asked here, so a path that no longer exists gives an empty text too.
  return QFileInfo(path).isDir() ? path : QString();
}

FolderDrop::FolderDrop(QWidget* box, std::function<void(const QString& folder)> dropped)
    : QObject(box), dropped_(std::move(dropped)) {
  box->setAcceptDrops(true);
  box->installEventFilter(this);
  // Takes the children present now; widgets added to the box later are not watched.
  for (QWidget* inner : box->findChildren<QWidget*>()) {
    inner->setAcceptDrops(true);
    inner->installEventFilter(this);
  }
}

bool FolderDrop::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both types.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!drag->mimeData()->hasUrls()) return false;  // text: the line edit's own drop
      if (DraggedFolder(drag->mimeData()).isEmpty()) {
        drag->ignore();
      } else {
        drag->acceptProposedAction();
      }
      // True also for a refused drag, which keeps the event from the line edit.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!drop->mimeData()->hasUrls()) return false;
      const QString folder = DraggedFolder(drop->mimeData());
      if (folder.isEmpty()) {
        drop->ignore();
      } else {
        drop->acceptProposedAction();
        dropped_(folder);
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace flarnom
