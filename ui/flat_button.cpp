/*
 * Sets up a framed flat button that takes the focus on a left press before the base class handles
 * it. The widget being left thus gets its focus-out event before the button's clicked signal can
 * be sent.
 */
#include "ui/flat_button.h"

#include <QMouseEvent>

namespace flarnom {

FlatButton::FlatButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setFlat(true);
  // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could then
  // press it.
  setAutoDefault(false);
  setFocusPolicy(Qt::StrongFocus);
  // Flat, with a thin frame that shows it is a button.
  setStyleSheet(QStringLiteral(
      "QPushButton { border: 1px solid palette(mid); border-radius: 2px; padding: 0px; }"
      "QPushButton:hover { border-color: palette(dark); background: palette(light); }"
      "QPushButton:pressed { background: palette(midlight); }"
      "QPushButton:focus { border-color: palette(highlight); }"));
}

void FlatButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) setFocus(Qt::MouseFocusReason);
  QPushButton::mousePressEvent(event);
}

}  // namespace flarnom
