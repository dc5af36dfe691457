// The program's entry: one running copy per user, and its main window.

#include <memory>

#include <QApplication>
#include <QWidget>

#include "ui/application_title.h"
#include "ui/guard_key.h"
#include "ui/single_instance_guard.h"
#include "ui/start_up.h"

namespace {

// Stands in for the main window until it exists.
std::unique_ptr<QWidget> CreateMainWindow() {
  auto window = std::make_unique<QWidget>();
  window->setObjectName(QStringLiteral("frmmain"));
  window->setWindowTitle(QStringLiteral("Flarnom1.0.0.3 修正了上次的严重BUG"));
  window->resize(640, 480);
  return window;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The title the application carries until it claims the guard.
  QCoreApplication::setApplicationName(
      flarnom::DefaultApplicationTitle(QCoreApplication::applicationFilePath()));
  flarnom::SingleInstanceGuard guard(flarnom::GuardKeyFor(QString::fromLatin1(flarnom::kGuardClass),
                                                          QString::fromLatin1(flarnom::kGuardTitle),
                                                          flarnom::GuardFolder()));
  return flarnom::RunStartUp(guard, {&flarnom::ShowAlreadyRunningMessage, &CreateMainWindow});
}
