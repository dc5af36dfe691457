// The program's entry: one running copy per user, and its main window.

#include <memory>

#include <QApplication>
#include <QWidget>

#include "ui/application_title.h"
#include "ui/guard_key.h"
#include "ui/main_window.h"
#include "ui/qt_translations.h"
#include "ui/single_instance_guard.h"
#include "ui/start_up.h"

namespace {

// Destroying the window saves its settings (FormDestroy).
std::unique_ptr<QWidget> CreateMainWindow() { return std::make_unique<flarnom::Tfrmmain>(); }

void CloseBySignal(QWidget* window) { static_cast<flarnom::Tfrmmain*>(window)->CloseBySignal(); }

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  flarnom::InstallChineseQtTranslations(app);
  // The title the application carries until it claims the guard.
  QCoreApplication::setApplicationName(
      flarnom::DefaultApplicationTitle(QCoreApplication::applicationFilePath()));
  flarnom::SingleInstanceGuard guard(flarnom::GuardKeyFor(QString::fromLatin1(flarnom::kGuardClass),
                                                          QString::fromLatin1(flarnom::kGuardTitle),
                                                          flarnom::GuardFolder()));
  return flarnom::RunStartUp(
      guard, {&flarnom::ShowAlreadyRunningMessage, &CreateMainWindow, &CloseBySignal});
}
