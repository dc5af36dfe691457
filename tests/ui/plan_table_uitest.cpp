// The full preview's rows keep each folder once: the paths they give back and
// the order they sort in must be those of the whole paths.

#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/plan_table_model.h"
#include "ui/preview_dialog.h"
#include "ui/problem_question.h"

namespace flarnom {

class PlanTableTest : public QObject {
  Q_OBJECT

 private:
  struct Record {
    std::string source, target;
    FileOutcome outcome;
  };
  // Folders that share a start, come back after a sub-folder, sit at the
  // root, or are missing; a '-' sorts before '/', which sorts before 'c'.
  const std::vector<Record> records_ = {
      {"a/b/x.txt", "o/b/x1.txt", FileOutcome::Renamed},
      {"a/b/c/y.txt", "o/b/c/y1.txt", FileOutcome::CounterAdded},
      {"a/b/z.txt", "o/b/z1.txt", FileOutcome::Renamed},
      {"a/b-c/w.txt", "", FileOutcome::Failed},
      {"a/bc/v.txt", "o/bc/v1.txt", FileOutcome::Renamed},
      {"/r.txt", "/r1.txt", FileOutcome::Renamed},
      {"bare.txt", "bare1.txt", FileOutcome::ExistingRenamed},
      {"a/b/x.txt0", "", FileOutcome::LeftOut},
  };

  static QString Shown(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }

 private slots:
  void givesBackEveryPathWhole() {
    PlanRows rows;
    for (const Record& r : records_) rows.Add(FileRecord{r.source, r.target, nullptr, r.outcome});
    QCOMPARE(rows.size(), records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) {
      QCOMPARE(rows.Source(rows.at(i)), records_[i].source);
      QCOMPARE(rows.Target(rows.at(i)), records_[i].target);
    }
  }

  void sortsAsTheWholePathsSort() {
    PlanRows rows;
    for (const Record& r : records_) rows.Add(FileRecord{r.source, r.target, nullptr, r.outcome});
    PlanTableModel model(rows, Shown);
    for (const int column :
         {int{PlanTableModel::SourceColumn}, int{PlanTableModel::NewNameColumn}}) {
      for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        std::vector<std::size_t> expected(records_.size());
        for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
        const auto key = [&](std::size_t i) {
          return column == PlanTableModel::SourceColumn ? records_[i].source : records_[i].target;
        };
        std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
          return order == Qt::AscendingOrder ? key(a) < key(b) : key(b) < key(a);
        });
        model.sort(column, order);
        QStringList shown, wanted;
        for (std::size_t i = 0; i < expected.size(); ++i) {
          shown << model.index(static_cast<int>(i), column).data().toString();
          wanted << Shown(key(expected[i]));
        }
        QCOMPARE(shown, wanted);
      }
    }
  }

  // The full preview shows each path below its top folder and whole as its
  // tooltip, keeps a long path's end in sight, fits its columns to their
  // texts and itself to the screen.
  void theFullPreviewShowsWhatMattersWithinTheScreen() {
    const std::string longFolder =
        "/home/user/data/2024/" + std::string(20, 'x') + "/" + std::string(300, 'y');
    struct Case {
      const char* what;
      std::string source, target, top, targetTop;
    };
    const Case cases[] = {
        {"short", "/src/a/b.txt", "/dst/a/b1.txt", "/src", "/dst"},
        {"long", longFolder + "/src/sub/file.txt", longFolder + "/dst/sub/new-name.txt",
         longFolder + "/src", longFolder + "/dst"},
    };
    for (const Case& c : cases) {
      auto rows = std::make_shared<PlanRows>();
      rows->SetTops(c.top, c.targetTop);
      rows->Add(FileRecord{c.source, c.target, nullptr, FileOutcome::Renamed});
      PreviewDialog dialog(rows, Shown);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      const QModelIndex source = dialog.model()->index(0, PlanTableModel::SourceColumn);
      const QModelIndex target = dialog.model()->index(0, PlanTableModel::NewNameColumn);
      QCOMPARE(source.data().toString(), Shown(c.source.substr(c.top.size() + 1)));
      QCOMPARE(target.data().toString(), Shown(c.target.substr(c.targetTop.size() + 1)));
      QCOMPARE(source.data(Qt::ToolTipRole).toString(), Shown(c.source));
      QCOMPARE(target.data(Qt::ToolTipRole).toString(), Shown(c.target));
      QCOMPARE(dialog.table->textElideMode(), Qt::ElideLeft);
      const QRect screen = dialog.screen()->availableGeometry();
      QVERIFY2(dialog.frameGeometry().width() <= screen.width() &&
                   dialog.frameGeometry().height() <= screen.height(),
               c.what);
      int widths = 0;
      for (int column = 0; column < PlanTableModel::ColumnCount; ++column) {
        widths += dialog.table->columnWidth(column);
        // A column that fits on the screen holds its texts whole.
        if (std::string_view(c.what) == "short") {
          QVERIFY(dialog.table->columnWidth(column) >=
                  static_cast<QAbstractItemView*>(dialog.table)->sizeHintForColumn(column));
        }
      }
      QVERIFY2(widths <= dialog.table->viewport()->width(), c.what);
    }
  }

  // The question before a run names only the kinds of problem the plan has.
  void theProblemQuestionNamesWhatThePlanHas() {
    PlanRows rows;
    rows.Add(FileRecord{"/s/a.txt", "/t/a1.txt", nullptr, FileOutcome::CounterAdded});
    rows.Add(FileRecord{"/s/b.txt", "/t/b.txt", nullptr, FileOutcome::Renamed});
    const QString one = ProblemsText(1, &rows);
    QCOMPARE(one, QStringLiteral("有 1 个文件会遇到问题（名字已被占用 1 个）。"));
    rows.Add(FileRecord{"/s/c.txt", "/t/c.txt", nullptr, FileOutcome::ExistingRenamed});
    // A folder that cannot be entered counts too, beside the files.
    QCOMPARE(ProblemsText(3, &rows),
             QStringLiteral("有 3 个文件会遇到问题（名字已被占用 1 个，目标中已有的文件将被改名 1 "
                            "个，文件夹无法进入或建立 1 个）。"));
  }
};

}  // namespace flarnom

QTEST_MAIN(flarnom::PlanTableTest)
#include "plan_table_uitest.moc"
