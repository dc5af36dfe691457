/*
 * Holds back one window's input with an event filter on the whole application, installed only
 * while active. The destructor deactivates, so the filter never outlasts the object.
 */
#include "ui/input_blocker.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace flarnom {
namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
  }
}

}  // namespace

InputBlocker::InputBlocker(QWidget* window) : QObject(window), window_(window) {}

InputBlocker::~InputBlocker() { SetActive(false); }

void InputBlocker::SetActive(bool active) {
  // A repeated call ends here, so the filter is installed once and the destructor may call this in
  // either state.
  if (active == active_) return;
  active_ = active;
  // Filtering at the application sees every control's input before the control does.
  if (active) {
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
  }
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
  // Qt delivers input to the native window object first, which is no widget; it passes, and the
  // control's own event is judged next.
  if (!IsUserInput(event->type()) || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // A dialog is a window of its own, so its input passes.
  if (widget->window() != window_) return false;
  if (allowed_ && (widget == allowed_ || allowed_->isAncestorOf(widget))) return false;
  // Only the press calls onEscape; the key's ShortcutOverride and release are just swallowed.
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && onEscape) {
    onEscape();
  }
  return true;
}

}  // namespace flarnom
