#pragma once
// A modal dialog that shows a text which can be selected and copied, with a
// close button: the report of a run's failures, the outcome of an undo.

#include <QString>

class QWidget;

namespace flarnom {

void ShowTextDialog(QWidget* parent, const QString& objectName, const QString& title,
                    const QString& text);

}  // namespace flarnom
