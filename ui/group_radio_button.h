#pragma once
// A radio button whose group the window keeps itself: Qt's own exclusivity
// refuses to leave a group with none ticked, which the settings may ask for.
// A click ticks the button; it never unticks it.

#include <QRadioButton>

namespace flarnom {

class GroupRadioButton : public QRadioButton {
  Q_OBJECT
 public:
  GroupRadioButton(const QString& text, QWidget* parent);

 protected:
  void nextCheckState() override;
};

}  // namespace flarnom
