#pragma once
// The list of file operations that failed in a run, in a dialog whose text can
// be selected and copied.

#include <QString>
#include <vector>

#include "core/run_result.h"

class QWidget;

namespace flarnom {

class Codec;

// The operation's name as the list shows it.
QString OperationName(FileOperation operation);

// One line per failure: path, operation and reason, separated by tabs.
QString DescribeFailures(const std::vector<Failure>& failures, Codec& codec);

// Opens the modal dialog with that list.
void ShowFailuresDialog(QWidget* parent, const std::vector<Failure>& failures, Codec& codec);

}  // namespace flarnom
