// Times one copy-and-rename pass through the window, the same work as
// `flarnom-cli run --name-mode after`: from the click on 开始改名 with an empty
// extension list, through the survey it starts first and the pass, to the end.
// With --preview: from the click on 预览全部, through the survey and the plan,
// to the full preview shown and painted (then closed, nothing done); then a
// second click, with the extension list already filled: the plan alone.
//
// Usage: flarnom-window-bench [--preview] SOURCE TARGET     prints the seconds
// (with --preview two: the first preview's and the second's)

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "bench_window.h"
#include "ui/group_radio_button.h"
#include "ui/main_window.h"
#include "ui/preview_dialog.h"

int main(int argc, char** argv) {
  const bool preview = argc == 4 && std::strcmp(argv[1], "--preview") == 0;
  if (argc != 3 && !preview) {
    std::fprintf(stderr, "Usage: flarnom-window-bench [--preview] SOURCE TARGET\n");
    return 2;
  }
  if (preview) ++argv;
  // A benchmark needs no screen.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir settingsDir;
  flarnom::Tfrmmain window(settingsDir.filePath(QStringLiteral("flarnom.ini")));
  ShowBenchWindow(window, argv[1], argv[2]);

  QEventLoop loop;
  // The survey's end starts the pass at once; the loop ends when nothing runs any more.
  QObject::connect(
      &window, &flarnom::Tfrmmain::RunFinished, &loop,
      [&] {
        if (!window.IsRunning()) loop.quit();
      },
      Qt::QueuedConnection);
  QElapsedTimer clock;
  qint64 shownAt = 0;
  window.execPreview = [&](flarnom::PreviewDialog& dialog) {
    dialog.show();
    QCoreApplication::processEvents();  // its first paint
    shownAt = clock.nsecsElapsed();
    return static_cast<int>(QDialog::Rejected);
  };
  const auto seconds = [](qint64 nanoseconds) { return static_cast<double>(nanoseconds) / 1e9; };
  clock.start();
  if (!preview) {
    window.FlatButton2Click();
    loop.exec();
    std::printf("%.3f\n", seconds(clock.nsecsElapsed()));
    return window.lastFailures().empty() ? 0 : 1;
  }
  window.PreviewAllClick();
  loop.exec();
  const qint64 first = shownAt;
  clock.restart();
  window.PreviewAllClick();  // the list is filled now: no survey
  loop.exec();
  std::printf("%.3f %.3f\n", seconds(first), seconds(shownAt));
  return window.lastFailures().empty() ? 0 : 1;
}
