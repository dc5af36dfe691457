#pragma once
// Swallows the user's mouse and key input to one window while a run works, so
// that nothing changes under it. The window manager's close button still works:
// it arrives as a close event, not as input to a control. The stop button keeps
// its input, and Esc is handed to the window's stop action.

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace flarnom {

class InputBlocker : public QObject {
  Q_OBJECT
 public:
  explicit InputBlocker(QWidget* window);
  ~InputBlocker() override;

  void SetActive(bool active);

  // A control whose input still arrives (and that of its children).
  void Allow(QWidget* control) { allowed_ = control; }
  // Called for Esc pressed in the window while input is held back.
  std::function<void()> onEscape;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  QPointer<QWidget> allowed_;
  bool active_ = false;
};

}  // namespace flarnom
