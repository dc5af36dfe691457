/*
 * Builds a read-only text view with a close button and runs it modally, so the call returns only
 * once the dialog has been closed.
 */
#include "ui/text_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace flarnom {

void ShowTextDialog(QWidget* parent, const QString& objectName, const QString& title,
                    const QString& text) {
  QDialog dialog(parent);
  dialog.setObjectName(objectName);
  dialog.setWindowTitle(title);
  dialog.resize(640, 320);
  // A child of the dialog on the stack, so it is deleted when the function returns.
  auto* list = new QPlainTextEdit(text, &dialog);
  list->setReadOnly(true);
  list->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
  // The Close button has the reject role, so a click arrives as rejected.
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addWidget(buttons);
  dialog.exec();
}

}  // namespace flarnom
