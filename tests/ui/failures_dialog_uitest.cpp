// The report of a run as its table: columns, Chinese reasons, escaped control
// characters, sorting, and the copy and save buttons.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/codec.h"
#include "ui/failures_dialog.h"
#include "ui/qt_text.h"

namespace flarnom {
namespace {

// Gives text in the program's internal string form, so the report can hold a Chinese path that the
// dialog has to turn back into readable text.
std::string Internal(const QString& text) {
  Codec codec;
  return ToInternal(codec, text).value();
}

// Each failure takes a different way to its reason: a kind that carries a name, a plain system
// error, and a number left to the system's text. The escape \x1B ends at the bracket, which is no
// hex digit, so that path holds one control byte.
std::vector<Failure> Report() {
  return {
      {FileOperation::Rename, Internal(QStringLiteral("/out/b/名.txt")),
       Reason{ReasonKind::RenameFailedKeepsName, EEXIST, "File exists.txt"}},
      {FileOperation::Copy, "/src/a\x1B[2J.txt", SystemReason(EACCES)},
      {FileOperation::CreateFolder, "/out/c", SystemReason(ENOEXEC)},
  };
}

// Reads the rows as they stand now, so the result follows a sort. Each cell must hold an item,
// since item() returns null for an unset one.
QStringList Column(QTableWidget* table, int column) {
  QStringList texts;
  for (int row = 0; row < table->rowCount(); ++row) texts << table->item(row, column)->text();
  return texts;
}

}  // namespace

class FailuresDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void showsOneRowAFailureInTheOrderTheyHappened() {
    Codec codec;
    FailuresDialog dialog(Report(), codec, nullptr);
    QTableWidget* table = dialog.table();
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("路径"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("操作"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("原因"));
    // The doubled backslash is one visible backslash: the control byte must appear as the four
    // characters \x1B, with the rest of the name unchanged.
    QCOMPARE(Column(table, 0),
             (QStringList{QStringLiteral("/out/b/名.txt"), QStringLiteral("/src/a\\x1B[2J.txt"),
                          QStringLiteral("/out/c")}));
    QCOMPARE(Column(table, 1), (QStringList{QStringLiteral("改名"), QStringLiteral("复制"),
                                            QStringLiteral("创建文件夹")}));
    // The user's name stays as it is; the system's errors are in Chinese, one the table does
    // not know by its number and the system's text.
    QCOMPARE(Column(table, 2),
             (QStringList{QStringLiteral("无法改名为“File exists.txt”：文件已存在；保留原名"),
                          QStringLiteral("没有权限"),
                          QStringLiteral("系统错误 8（Exec format error）")}));
    // Sized columns: none squeezed to nothing, the reasons take the rest.
    dialog.show();
    // A stretched column takes its width from the laid-out view, so the widths are read after the
    // window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (int column = 0; column < 3; ++column) QVERIFY(table->columnWidth(column) > 30);
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(2), QHeaderView::Stretch);
  }

  void sortsByAColumnAndCopiesWhatItShows() {
    Codec codec;
    FailuresDialog dialog(Report(), codec, nullptr);
    dialog.table()->sortByColumn(1, Qt::AscendingOrder);
    const QStringList operations = Column(dialog.table(), 1);
    // The report's operations begin with U+6539, U+590D and U+521B, which is falling order, so a
    // table left unsorted would fail here.
    QStringList sorted = operations;
    sorted.sort();
    QCOMPARE(operations, sorted);
    const QString text = dialog.AllText();
    QVERIFY(text.startsWith(QStringLiteral("路径\t操作\t原因\n")));
    // One line break for the header and one for each of the three rows, the last row included.
    QCOMPARE(text.count(u'\n'), 4);
    // The text follows the sorted table: 创建文件夹 comes before 复制 although it happened later.
    QVERIFY(text.indexOf(QStringLiteral("\t") + operations[0]) <
            text.indexOf(QStringLiteral("\t") + operations[1]));

    dialog.findChild<QPushButton*>(QStringLiteral("CopyAllButton"))->click();
    QCOMPARE(QApplication::clipboard()->text(), text);
  }

  void savesToAFileOrSaysWhyNot() {
    QTemporaryDir dir;
    Codec codec;
    FailuresDialog dialog(Report(), codec, nullptr);
    QStringList errors;
    // Both hooks replace windows that would wait for a user. They capture by reference, so
    // changing answer steers the next click.
    dialog.showError = [&errors](const QString& text) { errors << text; };
    QString answer = dir.filePath(QStringLiteral("失败.txt"));
    dialog.chooseSaveFile = [&answer](QWidget*) { return answer; };
    QPushButton* save = dialog.findChild<QPushButton*>(QStringLiteral("SaveButton"));
    save->click();
    QFile file(answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), dialog.AllText());
    QVERIFY(errors.isEmpty());

    // The parent folder is missing, so the file cannot be made and one message naming the path
    // must come.
    answer = dir.filePath(QStringLiteral("no-such-folder/失败.txt"));
    save->click();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].startsWith(QStringLiteral("无法保存到 ") + answer));

    answer.clear();  // cancelled: nothing is written, nothing is said
    save->click();
    // Still the one message from the failed save before.
    QCOMPARE(errors.size(), 1);
  }
};

}  // namespace flarnom

QTEST_MAIN(flarnom::FailuresDialogTest)
#include "failures_dialog_uitest.moc"
