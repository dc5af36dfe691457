#pragma once
// A flat push button that takes the focus when pressed, so that the spin edit
// it leaves settles its value before the button's handler reads it.

#include <QPushButton>

namespace flarnom {

class FlatButton : public QPushButton {
  Q_OBJECT
 public:
  FlatButton(const QString& text, QWidget* parent);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace flarnom
