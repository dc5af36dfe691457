// Times the 高级改名 dialog's live preview of a whole source: from a change of
// the steps to the plan's table shown, with the pause after an edit set to
// nought so that the walk alone is timed. The first change after the dialog
// opens on a window whose extension list is empty plans every file (with an
// extension kept unticked for the source it would survey first); a second
// change then plans again. Meanwhile a timer on the window's thread, due every
// millisecond, records the longest the thread kept it waiting: what a key
// typed during the preview would wait for.
//
// Usage: flarnom-advanced-bench SOURCE TARGET
// prints: first-preview-seconds second-preview-seconds longest-wait-milliseconds

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench_window.h"
#include "core/step_text.h"
#include "platform/codec.h"
#include "ui/advanced_rename_dialog.h"
#include "ui/group_radio_button.h"
#include "ui/main_window.h"

namespace {

// A template with a field and a counter, then a regular expression: the new steps' costs.
flarnom::StepList Steps(const char* replacement) {
  flarnom::StepList list;
  for (const char* text : {"template/{name}_{n:03}", replacement}) {
    std::string error;
    auto step = flarnom::ParseStepText(text, error);
    if (!step) {
      std::fprintf(stderr, "%s: %s\n", text, error.c_str());
      std::exit(2);
    }
    list.steps.push_back(*step);
  }
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: flarnom-advanced-bench SOURCE TARGET\n");
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir settingsDir;
  flarnom::Tfrmmain window(settingsDir.filePath(QStringLiteral("flarnom.ini")));
  ShowBenchWindow(window, argv[1], argv[2]);

  double seconds[2] = {0, 0};
  qint64 longestWait = 0;
  bool shown = false;
  window.execAdvanced = [&](flarnom::AdvancedRenameDialog& dialog) {
    dialog.preview().SetDelay(0);
    dialog.show();
    QCoreApplication::processEvents();
    QElapsedTimer clock, sinceTick;
    QTimer tick;
    tick.setInterval(1);
    QEventLoop loop;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
      longestWait = std::max(longestWait, sinceTick.nsecsElapsed());
      sinceTick.restart();
      if (!dialog.preview().busy() && dialog.shownRequest()) loop.quit();
    });
    const char* replacements[2] = {"regex/(\\d+)$/#$1/i", "regex/(\\d+)$/No$1/i"};
    for (int round = 0; round < 2; ++round) {
      clock.start();
      sinceTick.start();
      tick.start();
      dialog.SetSteps(Steps(replacements[round]));
      loop.exec();
      tick.stop();
      QCoreApplication::processEvents();  // the table's paint
      seconds[round] = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }
    shown = dialog.table->model() && dialog.table->model()->rowCount() > 0;
    return static_cast<int>(QDialog::Rejected);
  };
  window.AdvancedButton->click();
  if (!shown) {
    std::fprintf(stderr, "no preview shown\n");
    return 1;
  }
  std::printf("%.3f %.3f %.1f\n", seconds[0], seconds[1], static_cast<double>(longestWait) / 1e6);
  return 0;
}
