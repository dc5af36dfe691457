#include "ui/preview_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace flarnom {
namespace {

// Rows measured for the columns' widths: enough for their texts, few enough for a large plan.
constexpr int kMeasuredRows = 1000;
constexpr int kLargestWidth = 1200;
constexpr int kSmallestWidth = 480;
constexpr int kHeight = 520;

QString FoldersText(const PlanRows& rows, const PlanTableModel::ToQt& toQt) {
  if (rows.inPlace()) return QStringLiteral("源目录即目标目录：%1").arg(toQt(rows.sourceTop()));
  return QStringLiteral("源目录：%1　　目标目录：%2")
      .arg(toQt(rows.sourceTop()), toQt(rows.targetTop()));
}

}  // namespace

QString PlanCountsText(const PlanRows& rows) {
  const auto& c = rows.counts();
  const auto n = [&](FileOutcome o) { return c[static_cast<std::size_t>(o)]; };
  // Files of the target renamed are named only when there are any.
  const QString existing =
      n(FileOutcome::ExistingRenamed) > 0
          ? QStringLiteral("目标中已有的文件将被改名 %1，").arg(n(FileOutcome::ExistingRenamed))
          : QString();
  return QStringLiteral("共 %1 个文件：将改名 %2，名字已被占用加计数器 %3，%4将失败 %5，不处理 %6")
      .arg(rows.size())
      .arg(n(FileOutcome::Renamed))
      .arg(n(FileOutcome::CounterAdded))
      .arg(existing)
      .arg(n(FileOutcome::Failed))
      .arg(n(FileOutcome::LeftOut));
}

PreviewDialog::PreviewDialog(std::shared_ptr<const PlanRows> rows, PlanTableModel::ToQt toQt,
                             QWidget* parent)
    : QDialog(parent), rows_(std::move(rows)) {
  setObjectName(QStringLiteral("PreviewDialog"));
  setWindowTitle(QStringLiteral("预览全部"));
  folders = new QLabel(FoldersText(*rows_, toQt), this);
  folders->setTextFormat(Qt::PlainText);
  folders->setToolTip(folders->text());
  // A long folder does not widen the dialog; its tooltip holds it whole.
  folders->setMinimumWidth(1);
  folders->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  counts = new QLabel(PlanCountsText(*rows_), this);
  counts->setWordWrap(true);
  problemsOnly = new QCheckBox(QStringLiteral("只看有问题的"), this);
  model_ = new PlanTableModel(*rows_, std::move(toQt), this);
  table = new QTableView(this);
  table->setModel(model_);
  // The pass's order until a header is clicked.
  table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  table->setSortingEnabled(true);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setWordWrap(false);
  // A path too long for its column keeps its end, where the name is.
  table->setTextElideMode(Qt::ElideLeft);
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // no measuring of every row
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  table->horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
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
  layout->addWidget(folders);
  layout->addLayout(top);
  layout->addWidget(table, 1);
  layout->addLayout(buttons);

  connect(problemsOnly, &QCheckBox::toggled, model_, &PlanTableModel::SetProblemsOnly);
  connect(startButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
  closeButton->setDefault(true);
  FitToScreen();
}

// Columns as wide as their texts; the dialog as wide as the columns, within
// its screen. What does not fit is taken from the path columns alike.
void PreviewDialog::FitToScreen() {
  table->resizeColumnsToContents();
  const QRect screen = this->screen()->availableGeometry();
  // Room for the window's frame and title bar, which the system adds.
  const QSize room(std::min(kLargestWidth, screen.width() * 9 / 10), screen.height() * 9 / 10);
  const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
  const int chrome = margins + 2 * table->frameWidth() +
                     table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
  int widths = 0;
  for (int column = 0; column < PlanTableModel::ColumnCount; ++column) {
    widths += table->columnWidth(column);
  }
  const int width =
      std::clamp(widths + chrome, std::min(kSmallestWidth, room.width()), room.width());
  resize(width, std::min(kHeight, room.height()));
  const int over = widths + chrome - width;
  if (over <= 0) return;
  const int source = table->columnWidth(PlanTableModel::SourceColumn);
  const int target = table->columnWidth(PlanTableModel::NewNameColumn);
  const int sourceCut = static_cast<int>(static_cast<qint64>(over) * source / (source + target));
  table->setColumnWidth(PlanTableModel::SourceColumn, std::max(source - sourceCut, 40));
  table->setColumnWidth(PlanTableModel::NewNameColumn, std::max(target - (over - sourceCut), 40));
}

}  // namespace flarnom
