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
#include "core/reason.h"
#include "core/run_observer.h"

namespace flarnom {

class PlanRows {
 public:
  // A path is kept as its folder, held once for the files that follow it in
  // the pass, and its name: a hundred thousand rows hold their folders'
  // paths a thousand times, not a hundred thousand.
  struct Text {
    uint32_t offset = 0, length = 0;  // in the arena
  };
  struct Path {
    uint32_t folder = kNoFolder;  // in folders_
    Text name;
  };
  static constexpr uint32_t kNoFolder = UINT32_MAX;  // a path without a folder part
  static constexpr uint32_t kNoReason = UINT32_MAX;
  struct Row {                    // 32 bytes a file beyond its names
    Path source, target;          // the target is empty when the file is left out or fails
    uint32_t reason = kNoReason;  // in reasons_, for a file that fails
    FileOutcome outcome = FileOutcome::Renamed;
  };
  // A failure's reason, its texts in the arena: few files fail, so a row
  // holds only its number.
  struct StoredReason {
    ReasonKind kind;
    int error;
    Text path, other;
  };

  // Room for about `files` rows, so that a large plan is not copied as it grows.
  void Reserve(std::size_t files);
  void Add(const FileRecord& record);
  std::size_t size() const { return rows_.size(); }
  const Row& at(std::size_t i) const { return rows_[i]; }
  std::string Source(const Row& row) const { return Whole(row.source); }
  std::string Target(const Row& row) const { return Whole(row.target); }
  // The run's top folders; each path is shown below its own.
  void SetTops(std::string_view source, std::string_view target);
  const std::string& sourceTop() const { return sourceTop_; }
  const std::string& targetTop() const { return targetTop_; }
  std::string SourceBelowTop(const Row& row) const { return BelowTop(sourceTop_, row.source); }
  std::string TargetBelowTop(const Row& row) const { return BelowTop(targetTop_, row.target); }
  // The target is the source: each file is renamed where it is.
  void SetInPlace(bool inPlace) { inPlace_ = inPlace; }
  bool inPlace() const { return inPlace_; }
  // Why the row's file fails; the row must have a reason.
  Reason ReasonOf(const Row& row) const;
  // Orders two rows' source (or target) paths as their whole texts' bytes would.
  int CompareSources(const Row& a, const Row& b) const { return Compare(a.source, b.source); }
  int CompareTargets(const Row& a, const Row& b) const { return Compare(a.target, b.target); }
  // How many rows have each outcome.
  const std::array<int, 5>& counts() const { return counts_; }
  int problems() const;
  std::size_t bytes() const {
    return rows_.capacity() * sizeof(Row) + folders_.capacity() * sizeof(Text) +
           reasons_.capacity() * sizeof(StoredReason) + arena_.capacity();
  }

 private:
  Text Store(std::string_view text);
  Path StorePath(std::string_view path, uint32_t& lastFolder);
  std::string_view View(Text text) const {
    return std::string_view(arena_).substr(text.offset, text.length);
  }
  std::string Whole(const Path& path) const;
  std::string BelowTop(const std::string& top, const Path& path) const;
  int Compare(const Path& a, const Path& b) const;

  std::vector<Row> rows_;
  std::vector<Text> folders_;
  std::vector<StoredReason> reasons_;
  uint32_t lastSourceFolder_ = kNoFolder, lastTargetFolder_ = kNoFolder;
  std::string arena_;
  std::array<int, 5> counts_{};
  std::string sourceTop_, targetTop_;
  bool inPlace_ = false;
};

// Collects a plan's records, a row for each file met.
class PlanCollector : public RunObserver {
 public:
  explicit PlanCollector(PlanRows& rows) : rows_(rows) {}
  void FileFinished(const FileEvent& event) override { rows_.Add(event.record); }
  void TopFoldersOpened(const TopFolders& top) override { rows_.SetInPlace(top.inPlace); }

 private:
  PlanRows& rows_;
};

// A file's state; a file renamed where it is is said so.
QString OutcomeText(FileOutcome outcome, bool inPlace);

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
