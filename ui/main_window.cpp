// frmmain: creation, the two working modes, the states of the action controls,
// the extension list's popup menu, and the window's show and close.

#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>

#include "core/pass.h"
#include "core/survey.h"
#include "platform/program_location.h"
#include "settings/load_settings.h"
#include "settings/settings_location.h"
#include "ui/failures_dialog.h"
#include "ui/flat_button.h"
#include "ui/folder_drop.h"
#include "ui/folder_picker.h"
#include "ui/group_radio_button.h"
#include "ui/input_blocker.h"
#include "ui/path_label.h"
#include "ui/preview_dialog.h"
#include "ui/problem_question.h"
#include "ui/qt_text.h"
#include "ui/start_up.h"

namespace flarnom {

// Builds the controls first, since the steps below connect to them, and fills the function members
// with the real dialogs and runs. The settings are not read here but at the first show, so a
// window that is never shown leaves them untouched.
Tfrmmain::Tfrmmain(QString settingsFile, QWidget* parent) : QWidget(parent) {
  CreateControls();
  // A file that has no form in the code page counts as none given.
  settingsFile_ = ToInternal(codec_, settingsFile).value_or(std::string());
  browseForFolder = BrowseForFolder;
  chooseOpenFile = [](QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
  };
  showError = [this](const QString& text) {
    const QString title = QApplication::applicationDisplayName();
    // An error can come before the window is visible; the box then stands alone, without a parent.
    QMessageBox::critical(isVisible() ? this : nullptr,
                          title.isEmpty() ? QString::fromLatin1(kGuardTitle) : title, text);
  };
  askQuestion = [this](const QString& text) {
    QMessageBox box(QMessageBox::Question, windowTitle(), text, QMessageBox::Yes | QMessageBox::No,
                    this);
    // Enter answers No, and closing the box counts as No too, since only Yes returns true.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  };
  runSurvey = [](std::string_view source, ExtensionList& list, RunObserver& observer) {
    return RunSurvey(source, list, observer);
  };
  runPlan = PlanPass;
  runPass = RunPass;  // with its journal once SetUpUndo knows where
  execPreview = [](PreviewDialog& dialog) { return dialog.exec(); };
  // Reads lastPlan_ when the question is asked, not now, so it gets the plan of that moment.
  askAboutProblems = [this](int problems) {
    return AskAboutProblems(this, problems, lastPlan_.get());
  };
  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(33);  // about 30 repaints a second
  inputBlocker_ = new InputBlocker(this);
  inputBlocker_->Allow(StopButton);
  inputBlocker_->onEscape = [this] { StopButtonClick(); };
  ConnectHandlers();
  SetUpUndo();
  SetUpResume();
  SetUpAdvanced();
}

// The run is stopped before the settings are saved and the controls go. After an ordinary close,
// closeEvent has already called StopRunForClosing, so that method has to bear a second call.
Tfrmmain::~Tfrmmain() {
  StopRunForClosing();
  FormDestroy();
}

void Tfrmmain::ConnectHandlers() {
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
  connect(CheckBox2, &QCheckBox::toggled, this, [this] { CheckBox2Click(); });
  connect(CheckBox3, &QCheckBox::toggled, this, [this] { CheckBox3Click(); });
  // The preview shows what the run would do: a tick box changes that too.
  for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3}) {
    connect(box, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
  }
  ConnectRadioButton(RadioButton1, &Tfrmmain::RadioButton1Click);
  ConnectRadioButton(RadioButton2, &Tfrmmain::RadioButton2Click);
  ConnectRadioButton(RadioButton3, &Tfrmmain::RadioButton3Click);
  ConnectRadioButton(RadioButton7, &Tfrmmain::RadioButton7Click);
  ConnectRadioButton(RadioButton4, &Tfrmmain::RadioButton4Click);
  ConnectRadioButton(RadioButton5, &Tfrmmain::RadioButton5Click);
  ConnectRadioButton(RadioButton6, &Tfrmmain::RadioButton6Click);
  ConnectRadioButton(RadioButton8, &Tfrmmain::RadioButton8Click);
  connect(cb1, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) cb1Click(index);
  });
  SetUpFormatMenu();
  SetUpEncodingBox();
  // The sample follows the name and extension texts as they are typed.
  for (QLineEdit* edit : {Edit4, Edit7, Edit8, Edit5, Edit9, Edit10}) {
    connect(edit, &QLineEdit::textEdited, this, [this] { UpdatePreview(); });
  }
  connect(FlatButton1, &QPushButton::clicked, this, [this] { FlatButton1Click(); });
  connect(FlatButton2, &QPushButton::clicked, this, [this] { FlatButton2Click(); });
  connect(FlatButton3, &QPushButton::clicked, this, [this] { FlatButton3Click(); });
  connect(FlatButton4, &QPushButton::clicked, this, [this] { FlatButton4Click(); });
  connect(N1, &QAction::triggered, this, [this] { N1Click(); });
  connect(N2, &QAction::triggered, this, [this] { N2Click(); });
  connect(N3, &QAction::triggered, this, [this] { N3Click(); });
  connect(N4, &QAction::triggered, this, [this] { N4Click(); });
  connect(clb1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(clb1->viewport()->mapToGlobal(at)); });
  connect(Edit3, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu2->popup(Edit3->mapToGlobal(at)); });
  connect(PreviewAllButton, &QPushButton::clicked, this, [this] { PreviewAllClick(); });
  connect(PreviewAllAction, &QAction::triggered, this, [this] { PreviewAllClick(); });
  connect(StopButton, &QPushButton::clicked, this, [this] { StopButtonClick(); });
  connect(FailuresButton, &QPushButton::clicked, this, [this] {
    FailuresDialog dialog(lastFailures_, codec_, this);
    dialog.exec();
  });
  connect(progressTimer_, &QTimer::timeout, this, [this] { ShowProgress(); });
  // The combo box keeps the focus and hands keys on to its line edit, which
  // tells of Enter once. (A filter on the combo box can see one key twice: Qt
  // calls its filters again when the focus it gives installs one more.)
  connect(edit1->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { Edit1KeyDown(Qt::Key_Return); });
  // A folder dropped from a file manager: as typed, and on the source box surveyed as Enter does.
  new FolderDrop(edit1, [this](const QString& folder) {
    edit1->setEditText(folder);
    SurveyRun();
  });
  new FolderDrop(edit2, [this](const QString& folder) { edit2->setEditText(folder); });
}

// Keeps two separate groups exclusive by hand. With RadioButton1 ticked in the same group, ticking
// RadioButton2 unticks it; that enters this lambda again with false and returns at once, and only
// then does RadioButton2Click run. So a handler finds its button as the only one ticked in the
// group. A button that is not in nameButtons_ is taken to belong to extensionButtons_.
void Tfrmmain::ConnectRadioButton(GroupRadioButton* button, void (Tfrmmain::*handler)()) {
  connect(button, &QAbstractButton::toggled, this, [this, button, handler](bool ticked) {
    if (!ticked) return;  // unticking touches nothing else and runs no handler
    const bool inNameGroup =
        std::find(nameButtons_.begin(), nameButtons_.end(), button) != nameButtons_.end();
    for (GroupRadioButton* other : inNameGroup ? nameButtons_ : extensionButtons_) {
      if (other != button) other->setChecked(false);
    }
    (this->*handler)();
  });
}

void Tfrmmain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!formShown_) {
    // Later show events, as after hiding the window, must not load the settings over the user's
    // changes. The flag is set before the call, so a show event during FormShow cannot start it
    // again.
    formShown_ = true;
    FormShow();
  }
}

void Tfrmmain::closeEvent(QCloseEvent* event) {
  // The question comes before anything is stopped, so a No leaves both the window and the run as
  // they were.
  if (!closeWithoutAsking_ && !ConfirmCloseDuringRun()) {
    event->ignore();
    return;
  }
  StopRunForClosing();
  event->accept();
}

bool Tfrmmain::ConfirmCloseDuringRun() {
  // A survey only reads: stopping it loses nothing. A pass stopped half-way has
  // done half a job, so the user decides.
  if (!IsRunning() || runKind_ != RunKind::Pass || !askQuestion) return true;
  return askQuestion(QStringLiteral("正在改名，停止并退出？"));
}

// close() delivers closeEvent before it returns, so the flag has to be set first.
void Tfrmmain::CloseBySignal() {
  closeWithoutAsking_ = true;
  close();
}

// Sets up the window at its first show, in an order that matters: CheckBox3Click gives the boxes a
// base state, LoadSettings then puts the stored values over it, and the handlers of CheckBox1 and
// CheckBox2 are called once more because a loaded value equal to the present one emits no signal.
void Tfrmmain::FormShow() {
  Label8->setFullText({});
  Label7->setFullText({});
  Label3->clear();
  const ProgramLocation where = QueryProgramLocation(codec_);
  // A file given to the constructor goes before the one derived from the program's location.
  if (settingsFile_.empty()) settingsFile_ = SettingsFilePath(where);
  // From here on FormDestroy saves the settings.
  settingsOpen_ = true;
  CheckBox3Click();
  LoadSettings(settingsFile_, SettingsDefaultsFor(where), *this);
  CheckBox1Click();
  CheckBox2Click();
  cb1->setCurrentIndex(-1);
  ApplyKeptFormat();
  ShowPreview(sampleName_);
  previewFollows_ = true;
  FitToScreen();
}

void Tfrmmain::FormDestroy() {
  if (!settingsOpen_) return;  // never shown: nothing was loaded, nothing is written
  // Cleared before saving, so a second call writes nothing.
  settingsOpen_ = false;
  SaveOnDestroy();
}

namespace {

void SetVisible(std::initializer_list<QWidget*> widgets, bool visible) {
  for (QWidget* widget : widgets) widget->setVisible(visible);
}

void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled) {
  for (QWidget* widget : widgets) widget->setEnabled(enabled);
}

}  // namespace

// Hides the text fields of an unticked box but only greys its labels and radio buttons.
// FlatButton2 needs just one of the two boxes: with CheckBox1 off and CheckBox2 on it stays
// enabled, so both handlers work it out from both boxes.
void Tfrmmain::CheckBox1Click() {
  const bool v = CheckBox1->isChecked();
  const bool w = CheckBox2->isChecked();
  SetVisible({Edit4, se1, Edit7, Edit8}, v);
  SetEnabled({Label10, Label11, RadioButton1, RadioButton2, RadioButton3, RadioButton7, Label15},
             v);
  FlatButton2->setEnabled(v || w);
}

void Tfrmmain::CheckBox2Click() {
  const bool v = CheckBox2->isChecked();
  const bool w = CheckBox1->isChecked();
  SetVisible({Edit5, Edit9, Edit10}, v);
  SetEnabled({Label13, RadioButton4, RadioButton5, RadioButton6, RadioButton8, Label16}, v);
  FlatButton2->setEnabled(v || w);
}

void Tfrmmain::CheckBox3Click() {
  const bool f = CheckBox3->isChecked();
  cb1->setVisible(f);
  FlatButton4->setEnabled(f);
  UpdateEncodingBox();
  CheckBox1->setChecked(!f);
  CheckBox2->setChecked(!f);
  CheckBox1->setVisible(!f);
  CheckBox2->setVisible(!f);
}

void Tfrmmain::SetControlsEnabled(bool enabled) {
  FlatButton1->setEnabled(enabled);
  CheckBox1->setEnabled(enabled);
  CheckBox1->setVisible(enabled);
  CheckBox2->setEnabled(enabled);
  CheckBox2->setVisible(enabled);
  FlatButton2->setEnabled(enabled);
  FlatButton3->setEnabled(enabled);
  cb1->setEnabled(enabled);
  EncodingBox->setEnabled(enabled);
  FlatButton4->setEnabled(enabled);
}

void Tfrmmain::N2Click() { TickAllEntries(true); }

void Tfrmmain::N3Click() { TickAllEntries(false); }

void Tfrmmain::TickAllEntries(bool ticked) {
  for (int i = 0; i < clb1->count(); ++i) {
    clb1->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
}

// Sends an error to one place. While reportInto_ is set, the text is stored there and no box
// opens, a later error replacing an earlier one; otherwise showError gets it, if there is one.
void Tfrmmain::ReportError(const QString& text) {
  if (reportInto_) {
    *reportInto_ = text;
    return;
  }
  if (showError) showError(text);
}

QString Tfrmmain::ToQt(std::string_view internal) { return ToQString(codec_, internal); }

// Returns nothing when a character has no form in the code page. The error, with `what` naming the
// text at fault, has been reported by then, so a caller only has to stop.
std::optional<std::string> Tfrmmain::InternalText(const QString& text, const QString& what) {
  auto internal = ToInternal(codec_, text);
  if (!internal) ReportError(QStringLiteral("%1中有无法转换的字符，请改正后再试。").arg(what));
  return internal;
}

}  // namespace flarnom
