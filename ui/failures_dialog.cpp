/*
 * Shows a run's failures as rows of text and exports them from there. The constructor turns each
 * failure into three cells, wires the buttons and installs the default save chooser and error box.
 * AllText reads the cells back from the table, not from the failures, so copying and saving both
 * follow the user's sorting. The failures and the codec are used only during construction.
 */
#include "ui/failures_dialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/chinese_file_dialog.h"
#include "ui/qt_text.h"
#include "ui/reason_text.h"

namespace flarnom {
namespace {

// The order must match the heading labels set in the constructor; kColumnCount comes last and so
// equals 3.
enum Column { kPathColumn, kOperationColumn, kReasonColumn, kColumnCount };

QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  // The tooltip gives the whole text where the column is too narrow and elides it.
  item->setToolTip(text);
  return item;
}

}  // namespace

QString OperationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::EnterFolder: return QStringLiteral("打开文件夹");
    case FileOperation::ListFolder: return QStringLiteral("列出文件夹");
    case FileOperation::CreateFolder: return QStringLiteral("创建文件夹");
    case FileOperation::Copy: return QStringLiteral("复制");
    case FileOperation::Rename: return QStringLiteral("改名");
    case FileOperation::SetAttributes: return QStringLiteral("设置属性");
    case FileOperation::Unconvertible: return QStringLiteral("无法转换的文件名");
    case FileOperation::SkippedTarget: return QStringLiteral("跳过目标文件夹");
    case FileOperation::SkippedLoop: return QStringLiteral("跳过循环文件夹");
    case FileOperation::SkippedLink: return QStringLiteral("跳过文件夹链接");
    case FileOperation::Journal: return QStringLiteral("操作记录");
    case FileOperation::FieldMissing: return QStringLiteral("缺少字段");
  }
  // Reached only by a value that none of the cases names; its cell is then empty.
  return {};
}

FailuresDialog::FailuresDialog(const std::vector<Failure>& failures, Codec& codec, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("FailuresDialog"));
  setWindowTitle(QStringLiteral("失败的文件操作"));
  resize(760, 360);

  table_ = new QTableWidget(static_cast<int>(failures.size()), kColumnCount, this);
  table_->setObjectName(QStringLiteral("FailuresTable"));
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("路径"), QStringLiteral("操作"), QStringLiteral("原因")});
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setTextElideMode(Qt::ElideMiddle);  // a long path keeps its start and its name
  table_->setWordWrap(false);
  for (int row = 0; row < static_cast<int>(failures.size()); ++row) {
    const Failure& failure = failures[row];
    table_->setItem(row, kPathColumn, Cell(ToShownQString(codec, failure.path)));
    table_->setItem(row, kOperationColumn, Cell(OperationName(failure.operation)));
    table_->setItem(row, kReasonColumn, Cell(ChineseReason(failure.reason, codec)));
  }
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionResizeMode(kPathColumn, QHeaderView::Interactive);
  header->setSectionResizeMode(kOperationColumn, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(kReasonColumn, QHeaderView::Stretch);
  table_->resizeColumnToContents(kPathColumn);
  // Caps the fitted width at 400 pixels, leaving room for the reason: a path column of 900 becomes
  // 400, one of 250 stays.
  table_->setColumnWidth(kPathColumn, qMin(table_->columnWidth(kPathColumn), 400));
  // The order they happened in until a heading is clicked.
  header->setSortIndicatorClearable(true);
  // Section -1 means no sorted column. Enabling sorting sorts at once by the indicator, so a real
  // column here would reorder the rows.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  // Only after the rows are filled: with sorting on, setting a cell in the sorted column may move
  // its row, and the loop's next cells would land in another one.
  table_->setSortingEnabled(true);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* copy = buttons->addButton(QStringLiteral("复制全部"), QDialogButtonBox::ActionRole);
  copy->setObjectName(QStringLiteral("CopyAllButton"));
  QPushButton* save =
      buttons->addButton(QStringLiteral("保存为文件"), QDialogButtonBox::ActionRole);
  save->setObjectName(QStringLiteral("SaveButton"));
  QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
  // Enter closes the dialog unless another button has the focus.
  close->setDefault(true);
  connect(copy, &QPushButton::clicked, this, [this] { CopyAll(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveToFile(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addWidget(buttons);

  // A cancelled dialog gives an empty path, which SaveToFile takes as nothing to save.
  chooseSaveFile = [](QWidget* owner) {
    QFileDialog dialog(owner, QStringLiteral("保存为文件"), QString(),
                       QStringLiteral("文本文件 (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(QStringLiteral("失败的文件操作.txt"));
    UseChineseFileDialog(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  showError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
}

QString FailuresDialog::AllText() const {
  QString text;
  for (int column = 0; column < kColumnCount; ++column) {
    // A tab follows columns 0 and 1, as 1 and 2 are below 3; column 2 ends the line. With no
    // failures, this heading line is the whole text.
    text +=
        table_->horizontalHeaderItem(column)->text() + (column + 1 < kColumnCount ? u'\t' : u'\n');
  }
  for (int row = 0; row < table_->rowCount(); ++row) {
    for (int column = 0; column < kColumnCount; ++column) {
      // The constructor set an item in each cell, so item() is not null here.
      text += table_->item(row, column)->text() + (column + 1 < kColumnCount ? u'\t' : u'\n');
    }
  }
  return text;
}

void FailuresDialog::CopyAll() { QGuiApplication::clipboard()->setText(AllText()); }

void FailuresDialog::SaveToFile() {
  // An unset chooser counts as a cancelled one.
  const QString path = chooseSaveFile ? chooseSaveFile(this) : QString();
  if (path.isEmpty()) return;
  // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
  // save leaves an existing file as it was.
  QSaveFile file(path);
  const QByteArray bytes = AllText().toUtf8();
  // The steps run in order and stop at the first failure, a short write included, so errorString()
  // tells of the step that failed.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (showError) showError(QStringLiteral("无法保存到 %1：%2").arg(path, file.errorString()));
  }
}

}  // namespace flarnom
