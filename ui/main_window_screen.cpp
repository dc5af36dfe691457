// frmmain on its screen: the designed size wherever it fits; on a smaller
// screen (a high scale factor on a small display) the window shrinks to it
// and its client area scrolls, and a kept position is brought onto it.

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>

#include "ui/main_window.h"

namespace flarnom {
namespace {

// The title bar and borders the window system adds, while it has not said yet.
constexpr QSize kFrameGuess(8, 40);

}  // namespace

void Tfrmmain::FitToScreen() {
  QScreen* screen = QGuiApplication::screenAt(frameGeometry().center());
  if (!screen) screen = this->screen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  QSize frame = frameGeometry().size() - size();
  if (frame.isEmpty()) frame = kFrameGuess;
  const QSize designed = form->size();
  const QSize fits(std::min(designed.width(), available.width() - frame.width()),
                   std::min(designed.height(), available.height() - frame.height()));
  if (fits != size()) setFixedSize(fits);
  // The whole window on the screen, its title bar first.
  const QSize whole = size() + frame;
  const QPoint at(std::clamp(pos().x(), available.left(),
                             std::max(available.left(), available.right() + 1 - whole.width())),
                  std::clamp(pos().y(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - whole.height())));
  if (at != pos()) move(at);
}

}  // namespace flarnom
