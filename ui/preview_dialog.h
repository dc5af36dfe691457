#pragma once
// "预览全部": the pass's plan for every file, with the counts at the top, a
// filter for the files with problems, sorting by column, and a button that
// starts the run of exactly this plan. Paths show below the run's top
// folders, their ends kept in sight; the dialog fits its screen.

#include <QDialog>
#include <memory>

#include "ui/plan_table_model.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace flarnom {

class PathLabel;

class PreviewDialog : public QDialog {
  Q_OBJECT

 public:
  PreviewDialog(std::shared_ptr<const PlanRows> rows, PlanTableModel::ToQt toQt,
                QWidget* parent = nullptr);

  // The source and target folders the table's paths are below.
  PathLabel* sourceFolder;
  PathLabel* targetFolder;
  QLabel* counts;
  QCheckBox* problemsOnly;  // 只看有问题的
  QTableView* table;
  QPushButton* startButton;  // 开始改名: accepts the dialog
  QPushButton* closeButton;
  PlanTableModel* model() const { return model_; }

 private:
  void FitToScreen();

  std::shared_ptr<const PlanRows> rows_;
  PlanTableModel* model_;
};

// A table of a plan's rows as the full preview shows it: in the pass's order
// until a header is clicked, whole rows selected, long paths keeping their ends.
void SetUpPlanTable(QTableView& table);

// The counts line shown at the top.
QString PlanCountsText(const PlanRows& rows);

}  // namespace flarnom
