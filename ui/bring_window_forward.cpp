/*
 * Clears only the minimised bit before showing, raising and activating, so the window's other
 * state flags survive.
 */
#include "ui/bring_window_forward.h"

#include <QWidget>

namespace flarnom {

void BringWindowForward(QWidget* window) {
  if (window->isMinimized()) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  }
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace flarnom
