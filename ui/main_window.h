#pragma once
// The main window frmmain: source and target folders, the extension list, the
// progress display, the preview and the three groups of options. Controls and
// handlers keep their design names (edit1, FlatButton2Click, ...);
// docs/design-names.md says what each one is for.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/extension_list.h"
#include "core/operation_codes.h"
#include "core/rename_options.h"
#include "core/run_observer.h"
#include "core/run_request.h"
#include "core/run_result.h"
#include "flow/run_flow.h"
#include "history/latest_run_cache.h"
#include "history/run_list.h"
#include "history/undo_run.h"
#include "platform/codec.h"
#include "settings/settings_target.h"
#include "ui/background_run.h"
#include "ui/plan_table_model.h"
#include "ui/run_summary.h"
#include "ui/shared_progress.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTimer;

namespace flarnom {

class AdvancedRenameDialog;
class FlatButton;
class GroupRadioButton;
class InputBlocker;
class PreviewDialog;
class PathLabel;

class Tfrmmain : public QWidget, public SettingsTarget {
  Q_OBJECT

 public:
  using SurveyFunction =
      std::function<RunResult(std::string_view source, ExtensionList& list, RunObserver& observer)>;
  using PassFunction = RunStages::Walk;
  using ProblemChoice = flarnom::ProblemChoice;
  using FolderPicker =
      std::function<QString(QWidget* owner, int root, int flags, QString& browseRoot)>;
  using FileChooser = std::function<QString(QFileDialog& dialog)>;
  using ErrorReporter = std::function<void(const QString& text)>;
  // A yes-or-no question; true for yes.
  using Question = std::function<bool(const QString& text)>;
  using TextShower = std::function<void(const QString& text)>;

  // `settingsFile`: the settings file to load and save; empty for the one
  // beside the program.
  explicit Tfrmmain(QString settingsFile = {}, QWidget* parent = nullptr);
  ~Tfrmmain() override;

  // The client area at its designed size, holding every control, and the
  // scroll area around it that lets a screen too small for it reach them all.
  QWidget* form;
  QScrollArea* formScroller;

  // Controls, by their design names.
  QLabel* Label1;
  QComboBox* edit1;
  FlatButton* FlatButton1;
  QLabel* Label3;
  QProgressBar* ProgressBar1;
  QLabel* Label2;
  QListWidget* clb1;
  QLabel* Label5;
  PathLabel* Label7;
  QLabel* Label6;
  PathLabel* Label8;
  QLabel* Label9;
  QLineEdit* Edit3;
  FlatButton* FlatButton2;
  QFrame* Bevel1;
  QLabel* Label4;
  QComboBox* edit2;
  FlatButton* FlatButton3;
  QGroupBox* GroupBox1;
  QCheckBox* CheckBox1;
  QLabel* Label10;
  QLineEdit* Edit4;
  QLabel* Label11;
  QSpinBox* se1;
  GroupRadioButton* RadioButton1;
  GroupRadioButton* RadioButton2;
  GroupRadioButton* RadioButton3;
  GroupRadioButton* RadioButton7;
  QLineEdit* Edit7;
  QLabel* Label15;
  QLineEdit* Edit8;
  QCheckBox* CheckBox2;
  QGroupBox* GroupBox2;
  QLabel* Label13;
  QLineEdit* Edit5;
  GroupRadioButton* RadioButton4;
  GroupRadioButton* RadioButton5;
  GroupRadioButton* RadioButton6;
  GroupRadioButton* RadioButton8;
  QLineEdit* Edit9;
  QLabel* Label16;
  QLineEdit* Edit10;
  QGroupBox* GroupBox3;
  QCheckBox* CheckBox3;
  QComboBox* cb1;
  FlatButton* FlatButton4;
  QComboBox* EncodingBox;  // 修复乱码文件名's source encoding
  QMenu* PopupMenu1;
  QAction* N2;
  QAction* N3;
  QMenu* PopupMenu2;
  QAction* N1;
  QAction* N4;
  QFileDialog* od1 = nullptr;  // made by the first page-title preview
  // While a run works: stops it after the current file (as Esc does).
  FlatButton* StopButton;
  // After a run: what it did, how long it took, where it stopped.
  QLabel* RunSummary;
  // After RunSummary, when the run's report has entries: the failures counted
  // by IsFailure (or the notes, when there are only notes); opens the report.
  QPushButton* FailuresButton;
  // 预览全部: the full preview, from a button in free space and the preview's popup menu.
  QPushButton* PreviewAllButton;
  QAction* PreviewAllAction;
  // 撤销上次改名 (not in the design): takes the last run not undone yet back
  // once askQuestion confirms it; enabled only while there is one and no run works.
  QPushButton* UndoButton;
  // 继续上次 (not in the design): goes on from the last pass when it was
  // stopped, with the very request it had; enabled while its journal is the
  // newest and no run works.
  QPushButton* ResumeButton;
  // 高级改名… (not in the design): the dialog of rename steps with its live
  // full preview; its 开始改名 runs its request as FlatButton2 runs the window's.
  QPushButton* AdvancedButton;

  // Replaceable so that tests can run the window without dialogs or real runs.
  FolderPicker browseForFolder;
  FileChooser chooseOpenFile;
  ErrorReporter showError;
  Question askQuestion;
  SurveyFunction runSurvey;
  PassFunction runPass;  // by default the pass with its journal
  PassFunction runPlan;  // the dry run behind the full preview and the warning
  // Shows the full preview modally: QDialog::Accepted starts the run.
  std::function<int(PreviewDialog& dialog)> execPreview;
  // Shows the 高级改名 dialog modally: QDialog::Accepted starts its request's run.
  std::function<int(AdvancedRenameDialog& dialog)> execAdvanced;
  // Asked when the start button's plan foresees `problems` problems.
  std::function<ProblemChoice(int problems)> askAboutProblems;
  TextShower showUndoReport;
  std::function<UndoReport(const UndoRequest&)> runUndo;  // by default UndoRun

  // Handlers.
  void FormShow();
  void FormDestroy();
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void SetControlsEnabled(bool enabled);
  void Edit1KeyDown(int key);
  void FlatButton1Click();
  void FlatButton2Click();
  void FlatButton3Click();
  void FlatButton4Click();
  void N1Click();
  void N2Click();
  void N3Click();
  void N4Click();
  void UpdatePreview();
  void RadioButton1Click() { UpdatePreview(); }
  void RadioButton2Click() { UpdatePreview(); }
  void RadioButton3Click() { UpdatePreview(); }
  void RadioButton4Click() { UpdatePreview(); }
  void RadioButton5Click() { UpdatePreview(); }
  void RadioButton6Click() { UpdatePreview(); }
  void RadioButton7Click() { UpdatePreview(); }
  void RadioButton8Click() { UpdatePreview(); }
  void cb1Click(int index);
  void UndoButtonClick();
  void UpdateUndoButton();
  void ResumeButtonClick();
  void UpdateResumeButton();
  void PreviewAllClick();
  void AdvancedButtonClick();
  void StopButtonClick();

  // A folder given from outside (the command line, a later copy): taken as
  // one chosen with the source picker. Ignored while a run works.
  void OpenSourceFolder(const QString& folder);

  // A close asked for by a signal (SIGTERM, SIGINT, SIGHUP): as the close
  // button, without the question, as nobody may be there to answer it.
  void CloseBySignal();

  // SettingsTarget: LoadSettings hands each value over as it reads it.
  void SetSourceText(std::string_view text) override;
  void SetBrowseRoot(std::string_view path) override;
  void SetTargetText(std::string_view text) override;
  void SetCheckBox(int number, bool ticked) override;
  void SetRadioButton(int number, bool ticked) override;
  void SetSampleName(std::string_view name) override;
  void ClearSourceHistory() override;
  void AppendSourceHistory(std::string_view path) override;
  void ClearTargetHistory() override;
  void AppendTargetHistory(std::string_view path) override;
  void SetKeptChoices(const KeptChoices& choices) override;

  // What SaveSettings writes: the window's state now.
  WindowSettings CurrentSettings();

  bool IsRunning() const { return run_.running(); }
  // A survey only reads: what waits for the window may wait for its end.
  bool IsSurveying() const { return IsRunning() && runKind_ == RunKind::Survey; }
  const OperationState& operationState() const { return state_; }
  const std::string& sampleName() const { return sampleName_; }
  const QString& browseRoot() const { return browseRoot_; }
  const std::vector<Failure>& lastFailures() const { return lastFailures_; }
  // The plan of the last full preview or start button, while it is kept.
  const std::shared_ptr<const PlanRows>& lastPlan() const { return lastPlan_; }
  // The 高级改名 dialog's steps and numbering, as it was last left.
  const StepList& advancedSteps() const { return advancedSteps_; }

 signals:
  // A survey or pass has ended and the window shows its outcome.
  void RunFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void FitToScreen();
  void SetFocusOrder();
  QFileDialog& PageDialog();
  void ConnectHandlers();
  void ConnectRadioButton(GroupRadioButton* button, void (Tfrmmain::*handler)());

  // Runs: each click reads the controls once into a request, and its flow
  // runs stage after stage on the worker thread.
  void SurveyRun();
  void TakeSourceFolder(const QString& folder);
  void StartRun(RunMode mode, AskFirst ask, bool needsFormat = false);
  void StartFlow(RunRequest request, bool needsFormat);
  RunStages Stages() const;
  void KeepResumable(const RunFlow& flow, const RunResult& result);
  std::optional<RunRequest> ReadRequest(RunMode mode, AskFirst ask);
  void RunNextStage();
  void StageEnded(RunStage stage, const RunResult& result, std::shared_ptr<PlanRows> rows);
  void ShowSurveyedList(const RunResult& result);
  void ForgetSurveyCount();
  RunQuestions Questions(bool needsFormat);
  bool FormatChosen();
  bool OpenFullPreview();
  void BeginRun(RunKind kind, int scale = 0);
  void EndRun(const RunResult& result);
  void ShowProgress();
  void ShowRunError(const RunResult& result);
  void ShowSummary(const RunResult& result);
  void SetInputsInactive(bool inactive);
  void StopRunForClosing();
  void RestoreFocus();
  void SetUpUndo();
  void SetUpResume();
  void SetUpAdvanced();
  // The window's request with `list`'s steps, for the dialog's dry run; nullopt
  // with what the window would have said in `why`.
  std::optional<RunRequest> AdvancedRequest(const StepList& list, QString& why);
  bool ConfirmCloseDuringRun();

  // What the start actions need, said and focused when it is missing.
  bool RequireFolder(QComboBox* box, std::string_view text, const QString& what);
  bool RequireUsableNameTexts(const RenameOptions& options);
  // Says so when the run could not open the source folder itself; true then.
  bool ReportMissingSource(const RunResult& result, std::string_view source);

  // Values of the controls. The option controls and the RenameOptions field each one fills.
  using OptionTickFields = std::array<std::pair<QAbstractButton*, bool RenameOptions::*>, 11>;
  using OptionTextFields = std::array<std::pair<QLineEdit*, std::string RenameOptions::*>, 6>;
  OptionTickFields OptionTicks() const;
  OptionTextFields OptionTexts() const;
  std::optional<std::string> InternalText(const QString& text, const QString& what);
  std::optional<RenameOptions> ReadOptions();
  std::optional<std::string> TrimmedFolder(QComboBox* box, const QString& what);
  int32_t CounterValue();
  ExtensionList ListFromClb1();
  static std::string EntryKey(const QListWidgetItem* item);
  void FillClb1(const ExtensionList& list);
  std::array<GroupRadioButton*, 8> RadioButtons() const;
  void ClearHistory(QComboBox* box);
  void AppendHistory(QComboBox* box, const QString& path);
  void RememberFolder(QComboBox* box, const QString& path);
  void TickAllEntries(bool ticked);
  void ShowPreview(std::string_view text);
  void ShowRenamePreview(const RenameOptions& options, OperationState& state);
  void RefreshPreview();
  std::string FormatPreview(FormatOperation operation);
  QString ToQt(std::string_view internal);
  void ReportError(const QString& text);
  void SaveOnDestroy();
  KeptChoices CurrentKeptChoices();
  void ApplyKeptFormat();
  // The formats beyond the first 11: the script conversion's converter opened
  // into state_ (false, said, when it cannot be), their own preview samples
  // (false for a format without one), and the pinyin options' menu.
  bool OpenFormatToolsFor(const RenameOptions& options);
  bool PreviewOwnSample(FormatOperation operation, int32_t counter);
  void SetUpFormatMenu();
  // 修复乱码文件名's source encoding (ui/main_window_encoding.cpp).
  void SetUpEncodingBox();
  void UpdateEncodingBox();
  void SetSourceEncoding(const std::string& encoding);
  std::string SourceEncoding() const;

  Codec codec_;
  OperationState state_;
  std::string sampleName_;
  std::string pinyinSeparator_;  // the pinyin formats' options, set on cb1's menu
  PinyinCase pinyinCase_ = PinyinCase::Lower;
  QString browseRoot_;
  std::string settingsFile_;   // empty until FormShow when none was given
  bool settingsOpen_ = false;  // from FormShow until FormDestroy has saved
  bool formShown_ = false;
  bool previewFollows_ = false;  // from the end of FormShow: the preview follows every control
  bool closing_ = false;
  bool closeWithoutAsking_ = false;
  std::array<GroupRadioButton*, 4> nameButtons_{};
  std::array<GroupRadioButton*, 4> extensionButtons_{};
  WindowSettings loaded_;  // values as loaded, kept for a text that cannot be saved
  std::vector<Failure> lastFailures_;
  std::string journalFolder_;  // where the run journals are kept; empty when no home is known
  LatestRunCache latestRun_;   // what the undo button shows, asked again when a journal changed
  QPointer<QWidget> focusBeforeRun_;
  std::shared_ptr<const PlanRows> lastPlan_;
  std::shared_ptr<RunFlow> flow_;  // the click's flow, while it runs
  // The request that goes on from the last pass, stopped, and that pass's journal.
  std::optional<RunRequest> resumable_;
  std::string resumableJournal_;
  StepList advancedSteps_;
  QString* reportInto_ = nullptr;  // while set, ReportError keeps its text there instead
  RunQuestions questions_;         // what that flow asks the user
  RunKind runKind_ = RunKind::Survey;
  QElapsedTimer runClock_;
  std::vector<std::pair<QWidget*, bool>> inactiveInputs_;  // with their enabled states before
  // Kept choices: as loaded (for a text that cannot be saved), the format to
  // choose once FormShow has cleared the list, and the unticked extensions of
  // a source folder for its first survey.
  KeptChoices loadedKept_;
  int keptFormat_ = -1;
  std::string pendingListSource_;
  std::vector<std::string> pendingUnticked_;
  std::string listSource_;  // the folder clb1's entries come from
  // The survey's steps scale the bar of a pass over the same folder.
  std::string surveyedSource_;
  int surveySteps_ = 0;

  SharedProgress progress_;
  ProgressReading shown_;
  QTimer* progressTimer_;
  InputBlocker* inputBlocker_;
  BackgroundRun run_{this};  // declared last: waits for the worker before the rest goes
};

}  // namespace flarnom
