/*
 * Replaces Qt's toggling on a click, so clicking a ticked button emits no toggled signal.
 */
#include "ui/group_radio_button.h"

namespace flarnom {

GroupRadioButton::GroupRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent) {
  setAutoExclusive(false);
}

void GroupRadioButton::nextCheckState() {
  if (!isChecked()) setChecked(true);
}

}  // namespace flarnom
