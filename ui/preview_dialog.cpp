#include "ui/preview_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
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
#include <array>
#include <numeric>

#include "ui/path_label.h"

namespace flarnom {
namespace {

// Rows measured for the columns' widths: the first screens a user sees. Qt's
// own thousand held the window's thread for about ten milliseconds, each time
// the live preview shows its plan again and before a full preview shows.
constexpr int kMeasuredRows = 100;
constexpr int kLargestWidth = 1200;
constexpr int kSmallestWidth = 480;
constexpr int kHeight = 520;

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

void SetUpPlanTable(QTableView& table) {
  // The pass's order until a header is clicked.
  table.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  table.setSortingEnabled(true);
  table.setSelectionBehavior(QAbstractItemView::SelectRows);
  table.setWordWrap(false);
  // A path too long for its column keeps its end, where the name is.
  table.setTextElideMode(Qt::ElideLeft);
  table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // no measuring of every row
  table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 6);
  table.verticalHeader()->hide();
  table.horizontalHeader()->setStretchLastSection(true);
  table.horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
}

PreviewDialog::PreviewDialog(std::shared_ptr<const PlanRows> rows, PlanTableModel::ToQt toQt,
                             QWidget* parent)
    : QDialog(parent), rows_(std::move(rows)) {
  setObjectName(QStringLiteral("PreviewDialog"));
  setWindowTitle(QStringLiteral("预览全部"));
  // The folders the table's paths are below; a long one does not widen the dialog.
  auto* folders = new QFormLayout;
  for (PathLabel** label : {&sourceFolder, &targetFolder}) {
    *label = new PathLabel(this);
    (*label)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  sourceFolder->setFullText(toQt(rows_->sourceTop()));
  targetFolder->setFullText(toQt(rows_->targetTop()));
  const bool inPlace = rows_->inPlace();
  folders->addRow(inPlace ? QStringLiteral("源目录（即目标目录）：") : QStringLiteral("源目录："),
                  sourceFolder);
  folders->addRow(inPlace ? QStringLiteral("目标目录（即源目录）：") : QStringLiteral("目标目录："),
                  targetFolder);
  counts = new QLabel(PlanCountsText(*rows_), this);
  counts->setWordWrap(true);
  problemsOnly = new QCheckBox(QStringLiteral("只看有问题的"), this);
  model_ = new PlanTableModel(*rows_, std::move(toQt), this);
  table = new QTableView(this);
  table->setModel(model_);
  SetUpPlanTable(*table);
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
  layout->addLayout(folders);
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
// its screen. When they do not fit, the narrow ones stay whole and the rest
// share the room alike, each eliding its texts on the left.
void PreviewDialog::FitToScreen() {
  table->resizeColumnsToContents();
  const QRect screen = this->screen()->availableGeometry();
  // Room for the window's frame and title bar, which the system adds.
  const QSize room(std::min(kLargestWidth, screen.width() * 9 / 10), screen.height() * 9 / 10);
  const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
  const int chrome = margins + 2 * table->frameWidth() +
                     table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
  std::array<int, PlanTableModel::ColumnCount> wanted{};
  for (int column = 0; column < PlanTableModel::ColumnCount; ++column) {
    wanted[column] = table->columnWidth(column);
  }
  const int widths = std::accumulate(wanted.begin(), wanted.end(), 0);
  const int width =
      std::clamp(widths + chrome, std::min(kSmallestWidth, room.width()), room.width());
  resize(width, std::min(kHeight, room.height()));
  if (widths + chrome <= width) return;
  std::array<int, PlanTableModel::ColumnCount> narrowFirst{};
  std::iota(narrowFirst.begin(), narrowFirst.end(), 0);
  std::sort(narrowFirst.begin(), narrowFirst.end(),
            [&](int a, int b) { return wanted[a] < wanted[b]; });
  int left = width - chrome;
  int columnsLeft = PlanTableModel::ColumnCount;
  for (const int column : narrowFirst) {
    const int given = std::min(wanted[column], left / columnsLeft--);
    table->setColumnWidth(column, given);
    left -= given;
  }
}

}  // namespace flarnom
