// The program's entry: one running copy per user, and its main window.

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

#include "ui/application_title.h"
#include "ui/folder_argument.h"
#include "ui/guard_key.h"
#include "ui/main_window.h"
#include "ui/qt_translations.h"
#include "ui/single_instance_guard.h"
#include "ui/source_requests.h"
#include "ui/start_arguments.h"
#include "ui/start_up.h"

namespace {

// Destroying the window saves its settings (FormDestroy).
std::unique_ptr<QWidget> CreateMainWindow() { return std::make_unique<flarnom::Tfrmmain>(); }

void CloseBySignal(QWidget* window) { static_cast<flarnom::Tfrmmain*>(window)->CloseBySignal(); }

void OpenFolder(QWidget* window, const QString& path) {
  flarnom::SourceRequests::Of(static_cast<flarnom::Tfrmmain*>(window))->Take(path);
}

QStringList ArgumentsAfterProgram(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
  return arguments;
}

// Help and version are printed without a display; an unknown option only once
// Qt has taken its own (-platform, -style, ...) out of the arguments.
int PrintFor(const flarnom::StartArguments& arguments) {
  using Action = flarnom::StartArguments::Action;
  switch (arguments.action) {
    case Action::kHelp:
      std::fputs(flarnom::StartHelpText().toLocal8Bit().constData(), stdout);
      return 0;
    case Action::kVersion:
      std::fputs(flarnom::StartVersionText().toLocal8Bit().constData(), stdout);
      return 0;
    case Action::kUnknownOption:
      std::fprintf(stderr, "flarnom: unknown option %s (flarnom --help says which there are)\n",
                   arguments.unknownOption.toLocal8Bit().constData());
      return 2;
    case Action::kRun: return -1;
  }
  return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  const flarnom::StartArguments early =
      flarnom::ReadStartArguments(ArgumentsAfterProgram(argc, argv));
  if (early.action == flarnom::StartArguments::Action::kHelp ||
      early.action == flarnom::StartArguments::Action::kVersion) {
    return PrintFor(early);
  }
  QApplication app(argc, argv);
  const flarnom::StartArguments arguments =
      flarnom::ReadStartArguments(QCoreApplication::arguments().mid(1));
  if (const int exitCode = PrintFor(arguments); exitCode >= 0) return exitCode;
  // Made absolute here: the running copy that may take it has a folder of its own.
  const flarnom::FolderArgument folder =
      flarnom::ChooseFolder(arguments.paths, QDir::currentPath());

  flarnom::InstallChineseQtTranslations(app);
  // The title the application carries until it claims the guard.
  QCoreApplication::setApplicationName(
      flarnom::DefaultApplicationTitle(QCoreApplication::applicationFilePath()));
  flarnom::SingleInstanceGuard guard(flarnom::GuardKeyFor(QString::fromLatin1(flarnom::kGuardClass),
                                                          QString::fromLatin1(flarnom::kGuardTitle),
                                                          flarnom::GuardFolder()));
  return flarnom::RunStartUp(
      guard, {&flarnom::ShowAlreadyRunningMessage, &CreateMainWindow, &CloseBySignal, &OpenFolder},
      folder.path);
}
