#pragma once
// The report of a run in a table: path, operation and reason, one row each,
// sortable by any column, with buttons that copy it all or save it to a file.

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "core/run_result.h"

class QTableWidget;

namespace flarnom {

class Codec;

// The operation's name as the table shows it.
QString OperationName(FileOperation operation);

class FailuresDialog : public QDialog {
  Q_OBJECT
 public:
  // Asks where to save; an empty answer saves nothing. Replaceable for tests.
  using SaveFileChooser = std::function<QString(QWidget* owner)>;
  using ErrorReporter = std::function<void(const QString& text)>;

  FailuresDialog(const std::vector<Failure>& failures, Codec& codec, QWidget* parent);

  QTableWidget* table() const { return table_; }

  // The table as shown, in its current order: a heading line, then one line a
  // row, the columns separated by tabs.
  QString AllText() const;

  void CopyAll();
  void SaveToFile();

  SaveFileChooser chooseSaveFile;
  ErrorReporter showError;

 private:
  QTableWidget* table_;
};

}  // namespace flarnom
