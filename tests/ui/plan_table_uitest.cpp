// The full preview's rows keep each folder once: the paths they give back and
// the order they sort in must be those of the whole paths.

#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "ui/plan_table_model.h"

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
};

}  // namespace flarnom

QTEST_MAIN(flarnom::PlanTableTest)
#include "plan_table_uitest.moc"
