#pragma once

class QWidget;

namespace flarnom {

// Brings a top-level window to the front and activates it, restoring it
// first when it is minimised (a window that was maximised before comes back
// maximised). A window that is not minimised keeps its state.
void BringWindowForward(QWidget* window);

}  // namespace flarnom
