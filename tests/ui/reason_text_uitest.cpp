// Failure reasons as the window shows them: the core's and the system's
// English in Chinese, paths and the user's names kept exactly.

#include <QtTest>

#include "core/file_record.h"
#include "ui/plan_table_model.h"
#include "ui/reason_text.h"

namespace flarnom {

class ReasonTextTest : public QObject {
  Q_OBJECT

 private slots:
  void translatesWhatItKnowsAndKeepsTheRest_data() {
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    const auto row = [](const char* name, const char* english, const char* chinese) {
      QTest::newRow(name) << QString::fromUtf8(english) << QString::fromUtf8(chinese);
    };
    row("system text", "Permission denied", "没有权限");
    row("unknown text", "Exec format error", "Exec format error");
    row("rename: the name kept as typed",
        "cannot rename to \"File exists %2.txt\": File exists; it keeps its old name",
        "无法改名为“File exists %2.txt”：文件已存在；保留原名");
    row("rename, copy deleted",
        "cannot rename to \"a/b\": not a valid file name; the copy was deleted",
        "无法改名为“a/b”：不是有效的文件名；复制品已删除");
    row("copy: open", "cannot open it: Permission denied", "无法打开：没有权限");
    row("copy: read", "cannot read it: Input/output error", "无法读取：读写错误");
    row("copy: create in a folder",
        "cannot create its copy in /out/No space left on device: No space left on device",
        "无法在 /out/No space left on device 中创建复制品：磁盘空间不足");
    row("copy: times", "cannot set its copy's permissions or times in /o: Operation not permitted",
        "无法在 /o 中设置复制品的权限或时间：不允许的操作");
    row("no target folder", "not copied: its target folder /o/%1 could not be made",
        "未复制：无法创建它的目标文件夹 /o/%1");
    row("a folder of the name", "not copied: /o/a.txt is a folder, not a file",
        "未复制：/o/a.txt 是文件夹，不是文件");
    row("source inside target",
        "the source folder /t/s lies inside the target folder /t; nothing was copied or renamed",
        "源目录 /t/s 在目标目录 /t 之内；没有复制或改名任何文件");
    row("busy target",
        "another run is writing into the target folder /t; nothing was copied or renamed",
        "另一次改名正在写入目标目录 /t；没有复制或改名任何文件");
    row("page, in place", "无法读取网页文件 \"/s/p.htm\": Permission denied; it keeps its old name",
        "无法读取网页文件 \"/s/p.htm\": 没有权限；保留原名");
    row("a folder link", "a symbolic link to a folder; links are not entered",
        "指向文件夹的符号链接；不进入链接");
  }

  void translatesWhatItKnowsAndKeepsTheRest() {
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    QCOMPARE(ChineseReason(english), chinese);
  }

  // The full preview's state column: the foreseen failure's reason in Chinese too.
  void previewRowsShowReasonsInChinese() {
    PlanRows rows;
    rows.Add(FileRecord{"/s/a.txt", "", "not copied: /o/a.txt is a folder, not a file",
                        FileOutcome::Failed});
    rows.Add(FileRecord{"/s/b.txt", "/o/b1.txt", "", FileOutcome::CounterAdded});
    PlanTableModel model(rows, [](std::string_view text) {
      return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    });
    QCOMPARE(model.index(0, PlanTableModel::StateColumn).data().toString(),
             QStringLiteral("将失败：未复制：/o/a.txt 是文件夹，不是文件"));
    QCOMPARE(model.index(1, PlanTableModel::StateColumn).data().toString(),
             QStringLiteral("名字已被占用，加计数器"));
  }
};

}  // namespace flarnom

QTEST_MAIN(flarnom::ReasonTextTest)
#include "reason_text_uitest.moc"
