/*
 * Holds a plan's rows in compact form and presents them as a sortable, filterable table.
 * PlanRows::Add puts a record's texts into one arena and keeps offsets to them in the rows; whole
 * paths are put together again when asked for. PlanTableModel does not move those rows: sort
 * arranges row numbers in order_, and Rebuild copies the ones that pass the filter to shown_,
 * through which the view's row numbers are resolved. The rows must be complete before a model is
 * made over them.
 */
#include "ui/plan_table_model.h"

#include <algorithm>

#include "platform/path_text.h"
#include "ui/reason_text.h"

namespace flarnom {

// Offsets stay valid when the arena grows and moves, where pointers or views would not. They are
// 32 bits wide, so the arena must stay below 4 GiB.
PlanRows::Text PlanRows::Store(std::string_view text) {
  const Text stored{static_cast<uint32_t>(arena_.size()), static_cast<uint32_t>(text.size())};
  arena_.append(text);
  return stored;
}

// Files come folder by folder, so a folder is looked for only among the last one met.
PlanRows::Path PlanRows::StorePath(std::string_view path, uint32_t& lastFolder) {
  // "/a/b/c.txt" is split into the folder "/a/b" and the name "c.txt"; the slash itself is not
  // stored.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return Path{kNoFolder, Store(path)};
  const std::string_view folder = path.substr(0, slash);
  // A folder met again after another one is stored a second time, which costs space but changes no
  // path. Sources and targets pass their own lastFolder, so alternating between them does not
  // defeat the sharing.
  if (lastFolder == kNoFolder || View(folders_[lastFolder]) != folder) {
    lastFolder = static_cast<uint32_t>(folders_.size());
    folders_.push_back(Store(folder));
  }
  return Path{lastFolder, Store(path.substr(slash + 1))};
}

std::string PlanRows::Whole(const Path& path) const {
  const std::string_view name = View(path.name);
  if (path.folder == kNoFolder) return std::string(name);
  return ChildPath(View(folders_[path.folder]), name);
}

void PlanRows::SetTops(std::string_view source, std::string_view target) {
  sourceTop_ = source;
  targetTop_ = target;
}

// Every path of a walk starts with its top folder as given and a "/" (ChildPath).
std::string PlanRows::BelowTop(const std::string& top, const Path& path) const {
  std::string whole = Whole(path);
  // With the top "/a", "/a/b/c" becomes "b/c", while "/ab/c" stays whole because no slash follows
  // the top. The size check keeps a path from being cut down to nothing.
  if (!top.empty() && whole.size() > top.size() + 1 && whole.starts_with(top) &&
      whole[top.size()] == '/') {
    whole.erase(0, top.size() + 1);
  }
  return whole;
}

int PlanRows::Compare(const Path& a, const Path& b) const {
  // Each path as up to three pieces (folder, "/", name), compared piece by
  // piece as one text of bytes.
  const auto pieces = [this](const Path& path) {
    if (path.folder == kNoFolder) return std::array<std::string_view, 3>{View(path.name)};
    return std::array<std::string_view, 3>{View(folders_[path.folder]), "/", View(path.name)};
  };
  // The same folder number means the same folder text, so the names alone decide.
  if (a.folder == b.folder) return View(a.name).compare(View(b.name));
  // Pieces need not end at the same place: for "a/x" against "a/b/c" the folders are "a" and
  // "a/b". The loop matches "a", then "/" with the start of "/b", then finds "x" greater than "b".
  // No whole path is built for a comparison.
  std::array<std::string_view, 3> x = pieces(a), y = pieces(b);
  std::size_t i = 0, j = 0;
  for (;;) {
    while (i < x.size() && x[i].empty()) ++i;
    while (j < y.size() && y[j].empty()) ++j;
    // A path that runs out first is a prefix of the other and sorts before it; if both run out
    // together, the result is 0.
    if (i == x.size() || j == y.size()) return (i == x.size() ? 0 : 1) - (j == y.size() ? 0 : 1);
    const std::size_t n = std::min(x[i].size(), y[j].size());
    if (const int c = x[i].substr(0, n).compare(y[j].substr(0, n))) return c;
    x[i].remove_prefix(n);
    y[j].remove_prefix(n);
  }
}

void PlanRows::Reserve(std::size_t files) {
  constexpr std::size_t kNameBytes = 48;  // a source and a new name of a usual length
  rows_.reserve(files);
  arena_.reserve(files * kNameBytes);
}

void PlanRows::Add(const FileRecord& record) {
  Row row;
  row.source = StorePath(record.sourcePath, lastSourceFolder_);
  // Without a target the row keeps its default, no folder and an empty name, which reads as an
  // empty text and sorts before every other path.
  if (!record.targetPath.empty()) row.target = StorePath(record.targetPath, lastTargetFolder_);
  if (record.reason) {
    const Reason& reason = *record.reason;
    // The number is taken before the push, so it is the index the new reason is about to get.
    row.reason = static_cast<uint32_t>(reasons_.size());
    reasons_.push_back({reason.kind, reason.error, Store(reason.path), Store(reason.other)});
  }
  row.outcome = record.outcome;
  rows_.push_back(row);
  ++counts_[static_cast<std::size_t>(record.outcome)];
}

Reason PlanRows::ReasonOf(const Row& row) const {
  const StoredReason& stored = reasons_[row.reason];
  return Reason{stored.kind, stored.error, std::string(View(stored.path)),
                std::string(View(stored.other))};
}

int PlanRows::problems() const {
  int n = 0;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    if (IsProblem(static_cast<FileOutcome>(i))) n += counts_[i];
  }
  return n;
}

QString OutcomeText(FileOutcome outcome, bool inPlace) {
  switch (outcome) {
    case FileOutcome::Renamed:
      return inPlace ? QStringLiteral("将直接改名原文件") : QStringLiteral("将复制并改名");
    case FileOutcome::CounterAdded: return QStringLiteral("名字已被占用，加计数器");
    case FileOutcome::ExistingRenamed: return QStringLiteral("目标中已有的文件将被改名");
    case FileOutcome::Failed: return QStringLiteral("将失败");
    case FileOutcome::LeftOut: return QStringLiteral("不处理");
  }
  return {};
}

// The model keeps a reference to the rows, which must outlive it, and numbers them here once: rows
// added later would not appear.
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

// A path is shown below its top folder, and whole as its tooltip.
QVariant PlanTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  const PlanRows::Row& row = RowAt(index.row());
  const bool whole = role == Qt::ToolTipRole;
  switch (index.column()) {
    case SourceColumn: return toQt_(whole ? rows_.Source(row) : rows_.SourceBelowTop(row));
    case NewNameColumn: return toQt_(whole ? rows_.Target(row) : rows_.TargetBelowTop(row));
    case StateColumn: {
      const QString state = OutcomeText(row.outcome, rows_.inPlace());
      if (row.reason == PlanRows::kNoReason) return state;
      const Reason reason = rows_.ReasonOf(row);
      if (reason.kind == ReasonKind::NotCopiedNameTaken) {
        // Before the run, in words: the file has no copy, and what becomes of the one there.
        return QStringLiteral("未复制：目标中已有同名文件，那个文件将改名为“%1”")
            .arg(toQt_(reason.other));
      }
      return state + QStringLiteral("：") + ChineseReason(reason, toQt_);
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
  const auto less = [&](uint32_t a, uint32_t b) {
    const PlanRows::Row &x = rows_.at(a), &y = rows_.at(b);
    int c = 0;
    if (column == StateColumn) {
      c = static_cast<int>(x.outcome) - static_cast<int>(y.outcome);
    } else {
      c = column == SourceColumn ? rows_.CompareSources(x, y) : rows_.CompareTargets(x, y);
    }
    // Equal rows fall back to their place in the pass, as std::sort alone does not keep the order
    // of equal elements.
    return c != 0 ? c < 0 : a < b;
  };
  beginResetModel();
  if (column < 0) {
    std::sort(order_.begin(), order_.end());  // the pass's order
  } else if (order == Qt::AscendingOrder) {
    std::sort(order_.begin(), order_.end(), less);
  } else {
    // Swapping the arguments also reverses the ties, so descending is the exact reverse of
    // ascending.
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) { return less(b, a); });
  }
  Rebuild();
  endResetModel();
}

// The reset makes views drop their old indexes, whose row numbers mean other files once shown_ is
// rebuilt. The sorted order is kept, since Rebuild walks order_.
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
