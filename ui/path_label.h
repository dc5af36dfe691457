#pragma once
// A label for one path on one line: a path too long for it is elided in the
// middle, where its folders are, so that its start and its file name stay in
// sight; the whole path is its tooltip.

#include <QLabel>

namespace flarnom {

class PathLabel : public QLabel {
  Q_OBJECT
 public:
  explicit PathLabel(QWidget* parent);

  void setFullText(const QString& text);
  const QString& fullText() const { return fullText_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();

  QString fullText_;
};

}  // namespace flarnom
