// The line after a run: what it did, how long it took, where it stopped.

#include <QtTest>

#include "core/run_result.h"
#include "ui/run_summary.h"

namespace flarnom {

// Checks two text builders against tables: TimeTakenText() for a duration alone and SummarizeRun()
// for the whole line. Each _data slot fills the rows that QTest then feeds one by one to the slot
// of the same name. The sentence and the file where a run stopped come back as separate fields, so
// each is compared by itself.
class RunSummaryTest : public QObject {
  Q_OBJECT

 private slots:
  void timeTaken_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("instant") << qint64(40) << QStringLiteral("用时不到 0.1 秒");
    QTest::newRow("seconds") << qint64(1549) << QStringLiteral("用时 1.5 秒");
    // 185000 ms is 185 s, or 3 minutes and 5 seconds; the seconds are padded to two digits.
    QTest::newRow("minutes") << qint64(185000) << QStringLiteral("用时 3 分 05 秒");
    // There is no hour unit: 3600 s stay 60 minutes.
    QTest::newRow("an hour") << qint64(3600000) << QStringLiteral("用时 60 分 00 秒");
  }
  void timeTaken() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(TimeTakenText(ms), text);
  }

  void summary_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lastFile");
    // The kinds go into the table as int, a type QTest's columns can hold as it is, and summary()
    // casts them back.
    const int survey = static_cast<int>(RunKind::Survey);
    const int pass = static_cast<int>(RunKind::Pass);
    const int plan = static_cast<int>(RunKind::Plan);
    const int undo = static_cast<int>(RunKind::Undo);
    QTest::newRow("pass done") << pass << false << false
                               << QStringLiteral("改名完成：7 个文件，用时 2.0 秒") << QString();
    QTest::newRow("survey done") << survey << false << false
                                 << QStringLiteral("统计完成：7 个文件，用时 2.0 秒") << QString();
    // A stopped run's text ends with 停在 and a space; the path itself is expected in lastFile, not
    // in the text.
    QTest::newRow("pass stopped") << pass << true << false
                                  << QStringLiteral("已停止：已处理 7 个文件，用时 2.0 秒，停在 ")
                                  << QStringLiteral("/src/f7");
    QTest::newRow("plan stopped") << plan << true << false
                                  << QStringLiteral("已停止：已预览 7 个文件，用时 2.0 秒，停在 ")
                                  << QStringLiteral("/src/f7");
    QTest::newRow("plan done") << plan << false << false
                               << QStringLiteral("预览完成：7 个文件，用时 2.0 秒") << QString();
    // An undo counts 项 instead of 文件, though the number comes from the same filesHandled.
    QTest::newRow("undo done") << undo << false << false
                               << QStringLiteral("撤销完成：7 项，用时 2.0 秒") << QString();
    QTest::newRow("undo stopped") << undo << true << false
                                  << QStringLiteral("已停止：已撤销 7 项，用时 2.0 秒，停在 ")
                                  << QStringLiteral("/src/f7");
    // After an error the line gives neither the reason nor a last file.
    QTest::newRow("error") << pass << false << true
                           << QStringLiteral("因错误而中止：已处理 7 个文件，用时 2.0 秒")
                           << QString();
  }
  void summary() {
    QFETCH(int, kind);
    QFETCH(bool, stopped);
    QFETCH(bool, error);
    QFETCH(QString, text);
    QFETCH(QString, lastFile);
    RunResult result;
    result.filesHandled = 7;
    result.stopped = stopped;
    if (error) result.error = SystemReason(EIO);
    // The same path is passed for every row, so an empty lastFile shows that SummarizeRun() leaves
    // it out unless the run was stopped.
    const RunSummaryText summary =
        SummarizeRun(static_cast<RunKind>(kind), result, 2000, QStringLiteral("/src/f7"));
    QCOMPARE(summary.text, text);
    QCOMPARE(summary.lastFile, lastFile);
  }
};

}  // namespace flarnom

QTEST_MAIN(flarnom::RunSummaryTest)
#include "run_summary_uitest.moc"
