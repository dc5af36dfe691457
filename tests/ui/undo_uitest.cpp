// 撤销上次改名 in the real window on the offscreen platform: a real pass with
// its journal, then the run taken back after the user confirms its summary.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <future>
#include <memory>

#include "history/undo_run.h"
#include "ui/flat_button.h"
#include "ui/main_window.h"
#include "ui/path_label.h"

using flarnom::Tfrmmain;

// Drives the window by its buttons: a pass copies two files under upper-case names into a fresh
// target folder, then the undo button takes that run back. Open() replaces the window's dialogs
// with hooks that record into the members, and UpperCaseRun() needs the window it returns. Passes
// and undos go on after the click that starts them, so the tests wait with QTRY macros, which keep
// the event loop turning. init() resets the folders, the journals and the recorded texts before
// each test.
class UndoWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString source_, target_;
  // Stays open after a test; the next Open() builds a new window first and then lets this one go.
  std::unique_ptr<Tfrmmain> w_;
  QStringList questions_, reports_;
  // Read at the moment the question is asked, so a test can change its answer without reopening
  // the window.
  bool answer_ = true;

  Tfrmmain& Open() {
    w_ = std::make_unique<Tfrmmain>(dir_.filePath(QStringLiteral("flarnom.ini")));
    w_->showError = [](const QString& text) { QFAIL(qPrintable(text)); };
    w_->askQuestion = [this](const QString& question) {
      questions_ << question;
      return answer_;
    };
    w_->showUndoReport = [this](const QString& text) { reports_ << text; };
    w_->show();
    return *w_;
  }

  // Sorted because QDirIterator promises no order. A missing target gives an empty list, and
  // hidden entries are not listed.
  QStringList TargetEntries() const {
    QStringList entries;
    QDirIterator it(target_, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) entries << QDir(target_).relativeFilePath(it.next());
    entries.sort();
    return entries;
  }

  void UpperCaseRun(Tfrmmain& w) {
    w.edit1->setEditText(source_);
    w.edit2->setEditText(target_);
    w.CheckBox3->setChecked(true);
    // With CheckBox3 ticked, index 1 puts a file's whole name in upper case: a.txt becomes A.TXT,
    // while the folder sub keeps its name.
    w.cb1->setCurrentIndex(1);
    QTest::mouseClick(w.FlatButton4, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning(), 20000);
  }

 private slots:
  void init() {
    // The journals of this test only.
    qputenv("XDG_STATE_HOME", dir_.filePath(QStringLiteral("state")).toUtf8());
    // A journal left by the test before would be a run to undo, and UndoButton has to start out
    // disabled.
    QDir(dir_.filePath(QStringLiteral("state"))).removeRecursively();
    source_ = dir_.filePath(QStringLiteral("源"));
    target_ = dir_.filePath(QStringLiteral("out"));
    QDir(target_).removeRecursively();
    QVERIFY(QDir().mkpath(source_ + QStringLiteral("/sub")));
    for (const char* name : {"a.txt", "sub/b.txt"}) {
      QFile file(source_ + u'/' + QString::fromUtf8(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("x");
    }
    questions_.clear();
    reports_.clear();
    answer_ = true;
  }

  void aRunIsTakenBackOnceConfirmed() {
    Tfrmmain& w = Open();
    QVERIFY(!w.UndoButton->isEnabled());  // no run yet
    UpperCaseRun(w);
    QCOMPARE(TargetEntries(), (QStringList{QStringLiteral("A.TXT"), QStringLiteral("sub"),
                                           QStringLiteral("sub/B.TXT")}));
    QVERIFY(w.UndoButton->isEnabled());

    QTest::mouseClick(w.UndoButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning() && reports_.size() == 1, 20000);
    QCOMPARE(questions_.size(), 1);
    QVERIFY2(questions_[0].contains(QStringLiteral("目标目录：") + target_),
             qPrintable(questions_[0]));
    QVERIFY2(questions_[0].contains(QStringLiteral("文件数：2")), qPrintable(questions_[0]));
    QVERIFY2(questions_[0].contains(QStringLiteral("时间：")), qPrintable(questions_[0]));
    // init() had removed the target folder, so the pass made it, and the undo has to take it away
    // along with its contents.
    QVERIFY(!QFile::exists(target_));
    QVERIFY2(reports_[0].startsWith(QStringLiteral("已撤销 4 项，未能撤销 0 项。")),
             qPrintable(reports_[0]));
    QVERIFY2(
        reports_[0].contains(QStringLiteral("删除副本：") + target_ + QStringLiteral("/A.TXT")),
        qPrintable(reports_[0]));
    QVERIFY(!w.UndoButton->isEnabled());  // nothing left to undo
    // The pass made copies, so undoing it must leave the source files in place.
    QVERIFY(QFile::exists(source_ + QStringLiteral("/sub/b.txt")));
  }

  void whatCouldNotBeUndoneIsShownAndNothingIsDoneUnconfirmed() {
    Tfrmmain& w = Open();
    UpperCaseRun(w);
    // Refusing the question must change nothing: no report, all three entries still there, and the
    // same run still offered for undo.
    answer_ = false;
    QTest::mouseClick(w.UndoButton, Qt::LeftButton);
    QCOMPARE(questions_.size(), 1);
    QVERIFY(reports_.isEmpty());
    QCOMPARE(TargetEntries().size(), 3);
    QVERIFY(w.UndoButton->isEnabled());

    // Appending makes this copy differ from what the run wrote, so the undo must keep it.
    QFile changed(target_ + QStringLiteral("/A.TXT"));
    QVERIFY(changed.open(QIODevice::Append));
    changed.write("changed after the run");
    changed.close();
    answer_ = true;
    QTest::mouseClick(w.UndoButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning() && reports_.size() == 1, 20000);
    QVERIFY2(reports_[0].contains(QStringLiteral("未能撤销：\n副本已改动，保留：") + target_ +
                                  QStringLiteral("/A.TXT")),
             qPrintable(reports_[0]));
    // B.TXT and the emptied sub are gone; the target folder stays because it still holds the
    // changed copy.
    QCOMPARE(TargetEntries(), QStringList{QStringLiteral("A.TXT")});
  }

  // An undo can be watched and stopped: the bar follows the journal's
  // records, 停止 ends it before the next one, and the run stays to be undone
  // again, which then does the rest.
  void anUndoShowsItsProgressAndCanBeStopped() {
    Tfrmmain& w = Open();
    UpperCaseRun(w);
    // Makes sure the pass left a text here, so that finding it empty during the undo means it was
    // cleared.
    QVERIFY(!w.Label8->fullText().isEmpty());
    // Only this function holds the promise. If a check fails before set_value(), destroying the
    // promise makes the future ready, and the held undo goes on instead of waiting forever.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto waiting = std::make_shared<std::atomic<bool>>(false);
    // The real undo, held after its first record until the test lets it go.
    w.runUndo = [released, waiting](const flarnom::UndoRequest& request) {
      // The request is const, so a copy gets the changed goOn. Capturing request by reference is
      // enough, as UndoRun() returns before this call ends.
      flarnom::UndoRequest held = request;
      held.goOn = [&request, released, waiting](std::size_t done, std::size_t records) {
        if (done == 1) {
          *waiting = true;
          // Blocks the thread the undo runs on; the window must stay free to take the click on
          // StopButton.
          released.wait();
        }
        // The window's own goOn is asked after the wait, so its answer takes in a stop clicked in
        // the meantime.
        return request.goOn(done, records);
      };
      return flarnom::UndoRun(held);
    };
    QTest::mouseClick(w.UndoButton, Qt::LeftButton);
    QTRY_VERIFY(waiting->load());
    // Two copies, a folder, and the two folders whose temporary copies it looks for.
    QTRY_COMPARE(w.ProgressBar1->maximum(), 5);
    QVERIFY(w.Label7->fullText().isEmpty() && w.Label8->fullText().isEmpty());
    QVERIFY(w.StopButton->isVisible() && w.StopButton->isEnabled());
    // The click has to come before set_value(): released first, the undo could run through the
    // other records before it was told to stop.
    QTest::mouseClick(w.StopButton, Qt::LeftButton);
    release->set_value();
    QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning() && reports_.size() == 1, 20000);
    QVERIFY2(w.RunSummary->text().startsWith(QStringLiteral("已停止：已撤销 1 项")),
             qPrintable(w.RunSummary->text()));
    QVERIFY2(reports_[0].contains(QStringLiteral("已停止：其余的操作没有撤销")),
             qPrintable(reports_[0]));
    // One of the three entries was taken back before the stop.
    QCOMPARE(TargetEntries().size(), 2);
    QVERIFY(w.UndoButton->isEnabled());  // the rest can still be undone

    w.runUndo = flarnom::UndoRun;
    QTest::mouseClick(w.UndoButton, Qt::LeftButton);
    // The stopped undo's report is still in reports_, so the second undo is over when there are
    // two.
    QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning() && reports_.size() == 2, 20000);
    QVERIFY(!QFile::exists(target_));
    QVERIFY(!w.UndoButton->isEnabled());
  }
};

QTEST_MAIN(UndoWindowTest)
#include "undo_uitest.moc"
