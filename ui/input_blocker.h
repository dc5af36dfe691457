#pragma once
// Swallows the user's mouse and key input to one window while a run works, so
// that nothing changes under it. The window manager's close button still works:
// it arrives as a close event, not as input to a control.

#include <QObject>

class QWidget;

namespace flarnom {

class InputBlocker : public QObject {
  Q_OBJECT
 public:
  explicit InputBlocker(QWidget* window);
  ~InputBlocker() override;

  void SetActive(bool active);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  bool active_ = false;
};

}  // namespace flarnom
