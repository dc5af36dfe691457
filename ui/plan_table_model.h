#pragma once
// The full preview's rows: the pass's plan for every file, held compactly
// (a small entry a file and one text arena), and a table model over it that
// filters and sorts through an index, so a hundred thousand rows stay cheap.

#include <QAbstractTableModel>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_record.h"
#include "core/progress_sink.h"

namespace flarnom {

class PlanRows {
 public:
  struct Row {                              // 28 bytes a file beyond its texts
    uint32_t source = 0, sourceLength = 0;  // offsets and lengths in the arena
    uint32_t target = 0, targetLength = 0;
    uint32_t reason = 0, reasonLength = 0;
    FileOutcome outcome = FileOutcome::Renamed;
  };

  void Add(const FileRecord& record);
  std::size_t size() const { return rows_.size(); }
  const Row& at(std::size_t i) const { return rows_[i]; }
  std::string_view Source(const Row& row) const { return Text(row.source, row.sourceLength); }
  std::string_view Target(const Row& row) const { return Text(row.target, row.targetLength); }
  std::string_view Reason(const Row& row) const { return Text(row.reason, row.reasonLength); }
  // How many rows have each outcome.
  const std::array<int, 5>& counts() const { return counts_; }
  int problems() const;
  std::size_t bytes() const { return rows_.capacity() * sizeof(Row) + arena_.capacity(); }

 private:
  uint32_t Store(std::string_view text);
  std::string_view Text(uint32_t offset, std::size_t length) const {
    return std::string_view(arena_).substr(offset, length);
  }

  std::vector<Row> rows_;
  std::string arena_;
  std::array<int, 5> counts_{};
};

// Collects a pass's records while passing its progress on to `progress`.
class PlanCollector : public ProgressSink {
 public:
  PlanCollector(ProgressSink& progress, PlanRows& rows) : progress_(progress), rows_(rows) {}
  void FileFinished(const FileRecord& record) override { rows_.Add(record); }
  void SetFileCount(int32_t count) override { progress_.SetFileCount(count); }
  void SetSourcePath(std::string_view path) override { progress_.SetSourcePath(path); }
  void SetTargetPath(std::string_view path) override { progress_.SetTargetPath(path); }
  void BeginProgress(int maximum) override { progress_.BeginProgress(maximum); }
  void StepProgress() override { progress_.StepProgress(); }
  void EndProgress() override { progress_.EndProgress(); }
  bool StopRequested() override { return progress_.StopRequested(); }

 private:
  ProgressSink& progress_;
  PlanRows& rows_;
};

QString OutcomeText(FileOutcome outcome);

class PlanTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { SourceColumn, NewNameColumn, StateColumn, ColumnCount };
  using ToQt = std::function<QString(std::string_view)>;

  PlanTableModel(const PlanRows& rows, ToQt toQt, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

  void SetProblemsOnly(bool only);
  const PlanRows::Row& RowAt(int row) const { return rows_.at(shown_[row]); }

 private:
  void Rebuild();

  const PlanRows& rows_;
  ToQt toQt_;
  std::vector<uint32_t> order_;  // every row, in the sorted order
  std::vector<uint32_t> shown_;  // the rows shown, after the filter
  bool problemsOnly_ = false;
};

}  // namespace flarnom
