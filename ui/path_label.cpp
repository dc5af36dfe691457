/*
 * Keeps the whole path apart from the shown text and elides it afresh on every resize, so that
 * widening the label brings hidden parts back.
 */
#include "ui/path_label.h"

#include <QFontMetrics>

namespace flarnom {

PathLabel::PathLabel(QWidget* parent) : QLabel(parent) {
  setWordWrap(false);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setTextFormat(Qt::PlainText);
}

void PathLabel::setFullText(const QString& text) {
  fullText_ = text;
  setToolTip(text);
  Elide();
}

void PathLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void PathLabel::Elide() {
  setText(fontMetrics().elidedText(fullText_, Qt::ElideMiddle, contentsRect().width()));
}

}  // namespace flarnom
