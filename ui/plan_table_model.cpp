#include "ui/plan_table_model.h"

#include <algorithm>

#include "ui/reason_text.h"

namespace flarnom {

uint32_t PlanRows::Store(std::string_view text) {
  const auto offset = static_cast<uint32_t>(arena_.size());
  arena_.append(text);
  return offset;
}

void PlanRows::Add(const FileRecord& record) {
  Row row;
  row.source = Store(record.sourcePath);
  row.sourceLength = static_cast<uint32_t>(record.sourcePath.size());
  row.target = Store(record.targetPath);
  row.targetLength = static_cast<uint32_t>(record.targetPath.size());
  row.reason = Store(record.reason);
  row.reasonLength = static_cast<uint32_t>(record.reason.size());
  row.outcome = record.outcome;
  rows_.push_back(row);
  ++counts_[static_cast<std::size_t>(record.outcome)];
}

int PlanRows::problems() const {
  int n = 0;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    if (IsProblem(static_cast<FileOutcome>(i))) n += counts_[i];
  }
  return n;
}

QString OutcomeText(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::Renamed: return QStringLiteral("将复制并改名");
    case FileOutcome::CounterAdded: return QStringLiteral("名字已被占用，加计数器");
    case FileOutcome::ExistingRenamed: return QStringLiteral("目标中已有的文件将被改名");
    case FileOutcome::Failed: return QStringLiteral("将失败");
    case FileOutcome::LeftOut: return QStringLiteral("不处理");
  }
  return {};
}

PlanTableModel::PlanTableModel(const PlanRows& rows, ToQt toQt, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), toQt_(std::move(toQt)) {
  order_.resize(rows_.size());
  for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  Rebuild();
}

int PlanTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int PlanTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant PlanTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  const PlanRows::Row& row = RowAt(index.row());
  switch (index.column()) {
    case SourceColumn: return toQt_(rows_.Source(row));
    case NewNameColumn: return toQt_(rows_.Target(row));
    case StateColumn: {
      const QString state = OutcomeText(row.outcome);
      if (!row.reasonLength) return state;
      return state + QStringLiteral("：") + ChineseReason(toQt_(rows_.Reason(row)));
    }
  }
  return {};
}

QVariant PlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case SourceColumn: return QStringLiteral("源文件");
    case NewNameColumn: return QStringLiteral("新文件");
    case StateColumn: return QStringLiteral("状态");
  }
  return {};
}

// Sorted by the texts' bytes (the internal code page orders GBK text by
// pronunciation for the common characters) and, for the state, by outcome.
void PlanTableModel::sort(int column, Qt::SortOrder order) {
  const auto key = [&](uint32_t i) {
    const PlanRows::Row& row = rows_.at(i);
    return column == SourceColumn ? rows_.Source(row) : rows_.Target(row);
  };
  const auto less = [&](uint32_t a, uint32_t b) {
    if (column == StateColumn) {
      if (rows_.at(a).outcome != rows_.at(b).outcome) {
        return rows_.at(a).outcome < rows_.at(b).outcome;
      }
      return a < b;
    }
    const auto ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : a < b;
  };
  beginResetModel();
  if (column < 0) {
    std::sort(order_.begin(), order_.end());  // the pass's order
  } else if (order == Qt::AscendingOrder) {
    std::sort(order_.begin(), order_.end(), less);
  } else {
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) { return less(b, a); });
  }
  Rebuild();
  endResetModel();
}

void PlanTableModel::SetProblemsOnly(bool only) {
  beginResetModel();
  problemsOnly_ = only;
  Rebuild();
  endResetModel();
}

void PlanTableModel::Rebuild() {
  shown_.clear();
  for (const uint32_t i : order_) {
    if (!problemsOnly_ || IsProblem(rows_.at(i).outcome)) shown_.push_back(i);
  }
}

}  // namespace flarnom
