// The main window on a screen too small for it (a scale factor of 2 makes the
// offscreen platform's screen narrower than the window): the window stays on
// the screen and every control can be reached.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "ui/flat_button.h"
#include "ui/main_window.h"

using flarnom::Tfrmmain;

class ScreenFitTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::unique_ptr<Tfrmmain> w_;

  QString SettingsFile() const { return dir_.filePath(QStringLiteral("flarnom.ini")); }

  Tfrmmain& Open() {
    w_ = std::make_unique<Tfrmmain>(SettingsFile());
    w_->showError = [](const QString& text) { QFAIL(qPrintable(text)); };
    w_->show();
    if (!QTest::qWaitForWindowExposed(w_.get())) qWarning("the window was not shown");
    return *w_;
  }

  static bool OnScreen(const QWidget& window) {
    return window.screen()->availableGeometry().contains(window.frameGeometry());
  }

 private slots:
  void init() { QFile::remove(SettingsFile()); }
  void cleanup() { w_.reset(); }

  void everyControlCanBeReached() {
    Tfrmmain& w = Open();
    QVERIFY(w.screen()->availableGeometry().width() < 539);  // the screen is too small
    QVERIFY2(OnScreen(w), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                         .arg(w.frameGeometry().x())
                                         .arg(w.frameGeometry().y())
                                         .arg(w.frameGeometry().width())
                                         .arg(w.frameGeometry().height())));
    QCOMPARE(w.form->size(), QSize(539, 385));  // the designed layout, scrolled
    for (QWidget* control : {static_cast<QWidget*>(w.FlatButton2), static_cast<QWidget*>(w.edit2),
                             static_cast<QWidget*>(w.FlatButton3), static_cast<QWidget*>(w.cb1),
                             static_cast<QWidget*>(w.Edit10), static_cast<QWidget*>(w.UndoButton),
                             static_cast<QWidget*>(w.PreviewAllButton)}) {
      w.formScroller->ensureWidgetVisible(control, 0, 0);
      // In sight: whole, or (a text box, whose cursor is brought into sight) enough to click.
      const QRect shown(control->mapTo(&w, QPoint(0, 0)), control->size());
      const QRect part = w.formScroller->viewport()->geometry().intersected(shown);
      QVERIFY2(part.height() == shown.height() && part.width() >= std::min(shown.width(), 40),
               qPrintable(control->objectName()));
    }
    // Reached, the start button works as ever: here it asks for the target.
    QStringList errors;
    w.showError = [&errors](const QString& text) { errors << text; };
    w.edit1->setEditText(QStringLiteral("/src"));
    w.edit2->setEditText(QString());
    w.formScroller->ensureWidgetVisible(w.FlatButton2, 0, 0);
    QTest::mouseClick(w.FlatButton2, Qt::LeftButton);
    QCOMPARE(errors, QStringList{QStringLiteral("请填写目标目录。")});
  }

  void aKeptPositionIsBroughtOntoTheScreen() {
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "[flarnom]\r\nleft=300\r\ntop=200\r\n");  // its title bar on the screen, the rest not
    file.close();
    Tfrmmain& w = Open();
    QVERIFY(OnScreen(w));
  }
};

int main(int argc, char* argv[]) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  ScreenFitTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "screen_fit_uitest.moc"
