#pragma once
// The 高级改名 dialog's panel for one step: a page of controls for each step
// kind, the part of the name it changes, and the step's error in red. It
// shows a step and reads it back; every edit says Edited.

#include <QWidget>
#include <optional>

#include "core/rename_steps.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace flarnom {

class Codec;

// A step kind's name as the dialog shows it.
QString StepKindName(StepKind kind);

class StepPanel : public QWidget {
  Q_OBJECT

 public:
  explicit StepPanel(QWidget* parent = nullptr);

  // Shows `step` on its kind's page; Edited is not sent for it.
  void Show(const RenameStep& step);
  // The step the controls hold; nullopt with the reason when a text has no
  // form in the internal code page.
  std::optional<RenameStep> Read(Codec& codec, QString& error) const;
  // The step's error (empty: none), shown under its controls.
  void SetError(const QString& text);

  QLabel* title;
  QStackedWidget* pages;
  QComboBox* scopeBox;  // 文件名 / 扩展名 / 全部, for every kind but operations and formats
  QComboBox* formatBox;
  QLineEdit* patternEdit;
  QLineEdit* replacementEdit;
  QCheckBox* ignoreCaseBox;  // 忽略大小写
  QComboBox* insertWhereBox;
  QSpinBox* insertPositionBox;
  QLineEdit* insertAnchorEdit;
  QLineEdit* insertTextEdit;
  QComboBox* removeWhereBox;
  QSpinBox* removePositionBox;
  QSpinBox* removeCountBox;
  QLineEdit* leftEdit;
  QLineEdit* rightEdit;
  QLineEdit* templateEdit;
  QToolButton* fieldButton;  // 插入字段: a menu of the template's fields
  QMenu* fieldMenu;
  QLabel* errorLabel;

 signals:
  void Edited();

 private:
  void ShowKindControls(StepKind kind);
  void UpdateInsertControls();
  void Changed();

  QWidget* scopeRow_;
  StepKind kind_ = StepKind::Operation;
  std::optional<RenameOptions> options_;  // an operation step's own, kept as it came
  bool filling_ = false;
};

}  // namespace flarnom
