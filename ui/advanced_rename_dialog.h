#pragma once
// "高级改名": a list of rename steps, each edited in its panel, the numbering
// order, presets, and a live full preview of the whole source as the main
// window's request with these steps would rename it. 开始改名 hands back the
// request whose plan is shown; the window runs it as its own 开始改名 does.

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/rename_steps.h"
#include "core/run_request.h"
#include "platform/codec.h"
#include "ui/live_preview.h"
#include "ui/plan_table_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;

namespace flarnom {

class StepPanel;

class AdvancedRenameDialog : public QDialog {
  Q_OBJECT

 public:
  // What the dialog takes from the window.
  struct Window {
    // The window's request (source, target, ticked extensions, options) with
    // `list`'s steps, for a dry run; nullopt with what is missing in `why`.
    std::function<std::optional<RunRequest>(const StepList& list, QString& why)> makeRequest;
    LivePreview::Walk walk;  // the request's plan
    PlanTableModel::ToQt toQt;
    std::string presetFolder;  // the file system's form; empty: no presets
  };

  AdvancedRenameDialog(const StepList& list, Window window, QWidget* parent = nullptr);
  ~AdvancedRenameDialog() override;

  // The steps and numbering as the controls hold them, valid or not.
  StepList Steps() const;
  // The request whose plan the table shows, while 开始改名 may run it.
  const std::optional<RunRequest>& shownRequest() const { return shownRequest_; }
  LivePreview& preview() { return *preview_; }

  // Replaceable for tests: a preset's name (empty: cancelled) and a yes-or-no question.
  std::function<QString(const QString& suggested)> askPresetName;
  std::function<bool(const QString& text)> askQuestion;

  QListWidget* stepList;
  QToolButton* addButton;  // 添加步骤, with a menu of the kinds
  QMenu* addMenu;
  QPushButton* removeButton;
  QPushButton* upButton;
  QPushButton* downButton;
  StepPanel* panel;
  QComboBox* orderBox;      // 列表顺序 / 自然顺序 / 修改时间 / 拍摄日期 / 大小
  QComboBox* directionBox;  // 升序 / 降序
  QSpinBox* startBox;
  QSpinBox* stepBox;
  QCheckBox* perFolderBox;
  QComboBox* presetBox;
  QPushButton* loadPresetButton;
  QPushButton* savePresetButton;
  QPushButton* deletePresetButton;
  QLabel* presetNote;  // what a load or save met
  QLabel* counts;
  QLabel* busyNote;     // 计算中…
  QLabel* previewNote;  // why there is no preview
  QTableView* table;
  QPushButton* startButton;  // 开始改名: accepts with shownRequest()
  QPushButton* closeButton;

  // Shows `list` in place of the steps and numbering shown (as a preset's load does).
  void SetSteps(const StepList& list);
  // Adds a step of `kind` after the current one and selects it.
  void AddStep(StepKind kind);
  void RemoveCurrentStep();
  void MoveCurrentStep(int by);
  void LoadPresetClick();
  void SavePresetClick();
  void DeletePresetClick();

 protected:
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void ConnectControls();
  QListWidgetItem* AddItem(const RenameStep& step, int row);
  void Check(int id);
  void ShowCurrentStep();
  void UpdateStepButtons();
  void PanelEdited();
  void Changed();
  void ShowComputed(std::shared_ptr<const PlanRows> rows, const RunResult& result);
  void UpdateStartButton();
  void FillPresets(const QString& select = {});
  void NotePreset(const QString& text, bool failed);
  int CurrentId() const;

  Window window_;
  Codec codec_;
  std::map<int, RenameStep> steps_;  // by the id their list item holds
  std::map<int, QString> errors_;    // the steps that cannot run, why
  int nextId_ = 0;
  bool filling_ = false;
  std::optional<RunRequest> requested_;     // the newest request sent for its plan
  std::optional<RunRequest> shownRequest_;  // the request of the plan shown
  bool shownFailed_ = false;                // its plan ended with an error
  std::shared_ptr<const PlanRows> rows_;
  PlanTableModel* model_ = nullptr;
  LivePreview* preview_;
};

// A step in one line, as the step list shows it.
QString StepSummary(const RenameStep& step, Codec& codec);

// The reason StepProgram gives for a step that cannot run, in Chinese.
QString StepErrorText(const std::string& why);

}  // namespace flarnom
