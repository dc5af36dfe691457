// Times one copy-and-rename pass through the window, the same work as
// `flarnom-cli run --name-mode after`: from the click on 开始改名 with an empty
// extension list, through the survey it starts first and the pass, to the end.
//
// Usage: flarnom-window-bench SOURCE TARGET     prints the seconds

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <cstdio>

#include "ui/group_radio_button.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: flarnom-window-bench SOURCE TARGET\n");
    return 2;
  }
  // A benchmark needs no screen.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir settingsDir;
  flarnom::Tfrmmain window(settingsDir.filePath(QStringLiteral("flarnom.ini")));
  window.showError = [](const QString& text) {
    std::fprintf(stderr, "error: %s\n", qPrintable(text));
  };
  window.show();
  window.edit1->setEditText(QString::fromLocal8Bit(argv[1]));
  window.edit2->setEditText(QString::fromLocal8Bit(argv[2]));
  window.CheckBox2->setChecked(false);
  window.RadioButton2->setChecked(true);

  QEventLoop loop;
  // The survey's end starts the pass at once; the loop ends when nothing runs any more.
  QObject::connect(
      &window, &flarnom::Tfrmmain::RunFinished, &loop,
      [&] {
        if (!window.IsRunning()) loop.quit();
      },
      Qt::QueuedConnection);
  QElapsedTimer clock;
  clock.start();
  window.FlatButton2Click();
  loop.exec();
  std::printf("%.3f\n", static_cast<double>(clock.nsecsElapsed()) / 1e9);
  return window.lastFailures().empty() ? 0 : 1;
}
