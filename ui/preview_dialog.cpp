#include "ui/preview_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace flarnom {

QString PlanCountsText(const PlanRows& rows) {
  const auto& c = rows.counts();
  const auto n = [&](FileOutcome o) { return c[static_cast<std::size_t>(o)]; };
  return QStringLiteral(
             "共 %1 个文件：将改名 %2，名字已被占用加计数器 %3，目标中已有的文件将被改名 "
             "%4，将失败 %5，不处理 %6")
      .arg(rows.size())
      .arg(n(FileOutcome::Renamed))
      .arg(n(FileOutcome::CounterAdded))
      .arg(n(FileOutcome::ExistingRenamed))
      .arg(n(FileOutcome::Failed))
      .arg(n(FileOutcome::LeftOut));
}

PreviewDialog::PreviewDialog(std::shared_ptr<const PlanRows> rows, PlanTableModel::ToQt toQt,
                             QWidget* parent)
    : QDialog(parent), rows_(std::move(rows)) {
  setObjectName(QStringLiteral("PreviewDialog"));
  setWindowTitle(QStringLiteral("预览全部"));
  resize(860, 520);
  counts = new QLabel(PlanCountsText(*rows_), this);
  problemsOnly = new QCheckBox(QStringLiteral("只看有问题的"), this);
  model_ = new PlanTableModel(*rows_, std::move(toQt), this);
  table = new QTableView(this);
  table->setModel(model_);
  // The pass's order until a header is clicked.
  table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  table->setSortingEnabled(true);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setWordWrap(false);
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // no measuring of every row
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  table->setColumnWidth(PlanTableModel::SourceColumn, 330);
  table->setColumnWidth(PlanTableModel::NewNameColumn, 330);
  startButton = new QPushButton(QStringLiteral("开始改名"), this);
  closeButton = new QPushButton(QStringLiteral("关闭"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(counts, 1);
  top->addWidget(problemsOnly);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(startButton);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(table, 1);
  layout->addLayout(buttons);

  connect(problemsOnly, &QCheckBox::toggled, model_, &PlanTableModel::SetProblemsOnly);
  connect(startButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
  closeButton->setDefault(true);
}

}  // namespace flarnom
