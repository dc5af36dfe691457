#include "ui/start_up.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "ui/bring_window_forward.h"
#include "ui/close_on_signals.h"
#include "ui/single_instance_guard.h"

namespace flarnom {

int RunStartUp(SingleInstanceGuard& guard, const StartUpSteps& steps, const QString& path) {
  // From the start: a signal is handled once an event loop runs (the message
  // box's, or the window's), never by the default action that loses the settings.
  std::unique_ptr<QWidget> window;
  CloseOnSignals closeOnSignals([&steps, &window] {
    if (window && steps.closeBySignal) {
      steps.closeBySignal(window.get());
    } else if (window) {
      window->close();
    }
    QCoreApplication::exit(0);
  });
  if (!guard.Claim()) {
    // The running window coming forward with the folder says enough.
    if (!path.isEmpty() && guard.HandOverFolder(path)) return 0;
    steps.showAlreadyRunningMessage();
    guard.AskRunningCopyToComeForward();
    return 0;
  }
  QCoreApplication::setApplicationName(QString::fromLatin1(kGuardTitle));
  window = steps.createMainWindow();
  AnswerComeForwardRequests(guard, window.get(), steps);
  window->show();
  if (!path.isEmpty() && steps.openFolder) steps.openFolder(window.get(), path);
  int exitCode = QApplication::exec();
  window.reset();
  return exitCode;
}

void AnswerComeForwardRequests(SingleInstanceGuard& guard, QWidget* window,
                               const StartUpSteps& steps) {
  QObject::connect(&guard, &SingleInstanceGuard::comeForwardRequested, window,
                   [window] { BringWindowForward(window); });
  if (!steps.openFolder) return;
  QObject::connect(&guard, &SingleInstanceGuard::folderHandedOver, window,
                   [window, open = steps.openFolder](const QString& path) { open(window, path); });
}

void ShowAlreadyRunningMessage() {
  QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                  QStringLiteral("程序已经启动！"), QMessageBox::Ok);
  box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
  box.exec();
}

}  // namespace flarnom
