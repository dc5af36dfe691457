// Drives the real main window on the offscreen platform: modes, control rules,
// preview, the runs and their control states, and the settings hand-over.

#include <fcntl.h>
#include <unistd.h>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>

#include "core/pass.h"
#include "core/survey.h"
#include "core/texts.h"
#include "formats/pinyin_initials.h"
#include "platform/codec.h"
#include "ui/failures_dialog.h"
#include "ui/flat_button.h"
#include "ui/group_radio_button.h"
#include "ui/main_window.h"
#include "ui/path_label.h"
#include "ui/preview_dialog.h"
#include "ui/qt_text.h"

using flarnom::ExtensionList;
using flarnom::FileEvent;
using flarnom::OperationState;
using flarnom::PreviewDialog;
using flarnom::RenameOptions;
using flarnom::RunObserver;
using flarnom::RunRequest;
using flarnom::RunResult;
using flarnom::RunStage;
using flarnom::Tfrmmain;

namespace {

const QString kSample = QStringLiteral("hi,您好I am Zorvik.Net");

QString Shown(std::string_view internal) {
  flarnom::Codec codec;
  return flarnom::ToQString(codec, internal);
}

std::string Internal(const QString& text) {
  flarnom::Codec codec;
  return flarnom::ToInternal(codec, text).value();
}

// Holds a fake run until the test lets it go, so the window can be seen mid-run.
class Gate {
 public:
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// What the fake runs were given.
struct RunLog {
  int surveys = 0;
  int passes = 0;
  std::string surveySource;
  std::string passSource;
  std::string passTarget;
  RenameOptions passOptions;
  std::vector<ExtensionList::Entry> passList;
  int plans = 0;
  int questions = 0;  // the warning before a clash, with the problems it named
  int problemsNamed = 0;
  Tfrmmain::ProblemChoice answer = Tfrmmain::ProblemChoice::GoOn;
  int previewsShown = 0;
  std::vector<QStringList> previewRows;  // the full preview's table, row by row
  QString previewCounts;
  int previewResult = QDialog::Rejected;
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::unique_ptr<Tfrmmain> w_;
  QStringList errors_;
  QStringList questions_;      // asked of the user, in order
  bool answer_ = true;         // the fake user's answer to every question
  QStringList pickedFolders_;  // answers of the fake folder picker, in order
  std::shared_ptr<RunLog> log_;

  QString SettingsFile() const { return dir_.filePath(QStringLiteral("flarnom.ini")); }

  // A window on the test's settings file, with fake dialogs and runs that
  // list the entries `surveyEntries` and record what they were given.
  Tfrmmain& Open(std::vector<std::string> surveyEntries = {".txt", ".jpg"}) {
    w_ = std::make_unique<Tfrmmain>(SettingsFile());
    errors_.clear();
    log_ = std::make_shared<RunLog>();
    w_->showError = [this](const QString& text) { errors_ << text; };
    questions_.clear();
    w_->askQuestion = [this](const QString& text) {
      questions_ << text;
      return answer_;
    };
    w_->browseForFolder = [this](QWidget*, int, int, QString& root) {
      const QString chosen = pickedFolders_.isEmpty() ? QString() : pickedFolders_.takeFirst();
      if (!chosen.isEmpty()) root = chosen;
      return chosen;
    };
    w_->chooseOpenFile = [](QFileDialog&) { return QString(); };
    w_->runSurvey = [log = log_, surveyEntries](std::string_view source, ExtensionList& list,
                                                RunObserver& sink) {
      ++log->surveys;
      log->surveySource = source;
      list.Clear();
      sink.RunBegun(RunStage::Survey, flarnom::kProgressMaximum);
      int32_t count = 0;
      for (const std::string& entry : surveyEntries) {
        list.Add(entry);
        const std::string path = std::string(source) + "/f" + entry;
        sink.FileFinished(FileEvent{++count, path});
      }
      list.TickAll(true);
      RunResult result{count, {}, std::nullopt, false};
      sink.RunEnded(result);
      return result;
    };
    w_->runPass = [log = log_](const RunRequest& request, OperationState&, RunObserver&) {
      ++log->passes;
      log->passSource = request.source;
      log->passTarget = request.target;
      log->passOptions = request.options;
      log->passList = request.list.entries();
      return RunResult{};
    };
    w_->runPlan = [log = log_](const RunRequest&, OperationState&, RunObserver&) {
      ++log->plans;
      return RunResult{};
    };
    w_->askAboutProblems = [log = log_](int problems) {
      ++log->questions;
      log->problemsNamed = problems;
      return log->answer;
    };
    w_->execPreview = [log = log_](PreviewDialog& dialog) {
      ++log->previewsShown;
      log->previewCounts = dialog.counts->text();
      const QAbstractItemModel& model = *dialog.table->model();
      log->previewRows.clear();
      for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c) row << model.index(r, c).data().toString();
        log->previewRows.push_back(row);
      }
      return log->previewResult;
    };
    w_->show();
    w_->activateWindow();
    if (!QTest::qWaitForWindowActive(w_.get())) qWarning("the window did not become active");
    return *w_;
  }

  // Open on no settings file: a window of an earlier case in a loop saves its own.
  Tfrmmain& OpenAfresh(std::vector<std::string> surveyEntries = {".txt", ".jpg"}) {
    w_.reset();
    QFile::remove(SettingsFile());
    return Open(std::move(surveyEntries));
  }

  // A window whose survey, plan and pass are the real ones; `afresh`: on no settings file.
  Tfrmmain& OpenWithRealRuns(bool afresh = false) {
    Tfrmmain& w = afresh ? OpenAfresh() : Open();
    w.runSurvey = [](std::string_view source, ExtensionList& list, RunObserver& observer) {
      return flarnom::RunSurvey(source, list, observer);
    };
    w.runPass = flarnom::RunPass;
    w.runPlan = flarnom::PlanPass;
    return w;
  }

  // Files of one byte, in `folder` and below it (folders made as needed).
  static void MakeFiles(const QString& folder, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const QString path = folder + u'/' + QString::fromUtf8(name);
      QVERIFY(QDir().mkpath(QFileInfo(path).path()));
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("x");
    }
  }

  // Types a source folder and presses Enter; back when its survey has ended.
  void SurveyTyped(const QString& folder) {
    w_->edit1->setEditText(folder);
    QTest::keyClick(w_->edit1, Qt::Key_Return);
    WaitForRunEnd();
  }

  void WaitForRunEnd() { QTRY_VERIFY_WITH_TIMEOUT(!w_->IsRunning(), 10000); }

  // Ticks and unticks as a user does.
  static void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }

  void WriteSettings(const QByteArray& text) {
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    QFile::remove(SettingsFile());
    pickedFolders_.clear();
    answer_ = true;
  }
  void cleanup() { w_.reset(); }

  void startsInRenameModeWithoutSettingsFile() {
    Tfrmmain& w = Open();
    QCOMPARE(w.windowTitle(), QStringLiteral("Flarnom1.0.0.3 修正了上次的严重BUG"));
    QCOMPARE(w.size(), QSize(539, 385));
    QVERIFY(w.CheckBox1->isChecked() && w.CheckBox1->isVisible());
    QVERIFY(w.CheckBox2->isChecked() && w.CheckBox2->isVisible());
    QVERIFY(!w.CheckBox3->isChecked());
    QVERIFY(w.FlatButton2->isEnabled());
    QVERIFY(!w.FlatButton4->isEnabled());
    QVERIFY(!w.cb1->isVisible());
    QCOMPARE(w.cb1->currentIndex(), -1);
    // The first 11, then the script, width, case and word pinyin formats.
    QCOMPARE(w.cb1->count(), 28);
    QCOMPARE(w.cb1->itemText(0), QStringLiteral("整个文件名全部小写"));
    QCOMPARE(w.cb1->itemText(10), QStringLiteral("汉字名转成小写拼音"));
    // The settings' defaults, not the form's own ticks.
    QVERIFY(w.RadioButton2->isChecked() && w.RadioButton5->isChecked());
    QVERIFY(!w.RadioButton1->isChecked() && !w.RadioButton4->isChecked());
    // The preview shows the bare sample whatever the options say.
    QCOMPARE(w.Edit3->text(), kSample);
    QVERIFY(w.Label3->text().isEmpty() && w.Label7->text().isEmpty());
    QCOMPARE(w.se1->value(), 1);
    QCOMPARE(w.Edit4->text(), QStringLiteral("txt"));
  }

  void focusFollowsTheDesignedOrder() {
    Tfrmmain& w = Open();
    const QList<QWidget*> expected = {
        w.clb1,         w.Edit3,        w.cb1,          w.FlatButton4,  w.CheckBox3,
        w.CheckBox1,    w.se1,          w.Edit4,        w.RadioButton1, w.RadioButton2,
        w.RadioButton3, w.RadioButton7, w.Edit7,        w.Edit8,        w.CheckBox2,
        w.Edit5,        w.RadioButton4, w.RadioButton5, w.RadioButton6, w.RadioButton8,
        w.Edit9,        w.Edit10,       w.FlatButton1,  w.FlatButton2,  w.FlatButton3,
        w.edit2,        w.edit1,
    };
    QList<QWidget*> chain;
    QWidget* widget = w.clb1;
    do {
      if (expected.contains(widget) && !chain.contains(widget)) chain << widget;
      widget = widget->nextInFocusChain();
    } while (widget != w.clb1);
    QCOMPARE(chain, expected);
  }

  void modeSwitchSetsEveryStateOfTheNewMode() {
    Tfrmmain& w = Open();
    Click(w.CheckBox1);  // unticked before format mode: leaving it ticks it again
    QVERIFY(!w.CheckBox1->isChecked());

    Click(w.CheckBox3);
    QVERIFY(!w.CheckBox1->isChecked() && !w.CheckBox1->isVisible());
    QVERIFY(!w.CheckBox2->isChecked() && !w.CheckBox2->isVisible());
    for (QWidget* input : {static_cast<QWidget*>(w.Edit4), static_cast<QWidget*>(w.se1),
                           static_cast<QWidget*>(w.Edit5), static_cast<QWidget*>(w.Edit10)}) {
      QVERIFY2(!input->isVisible(), qPrintable(input->objectName()));
    }
    QVERIFY(!w.RadioButton2->isEnabled() && !w.RadioButton5->isEnabled());
    QVERIFY(!w.FlatButton2->isEnabled());
    QVERIFY(w.cb1->isVisible() && w.FlatButton4->isEnabled());

    Click(w.CheckBox3);
    QVERIFY(w.CheckBox1->isChecked() && w.CheckBox1->isVisible());
    QVERIFY(w.CheckBox2->isChecked() && w.CheckBox2->isVisible());
    QVERIFY(w.Edit4->isVisible() && w.Edit9->isVisible() && w.RadioButton1->isEnabled());
    QVERIFY(w.FlatButton2->isEnabled());
    QVERIFY(!w.cb1->isVisible() && !w.FlatButton4->isEnabled());
  }

  void uncheckingBothRenameBoxesDisablesTheRenameButton() {
    Tfrmmain& w = Open();
    Click(w.CheckBox1);
    QVERIFY(w.FlatButton2->isEnabled());
    QVERIFY(!w.Edit4->isVisible() && !w.se1->isVisible() && w.Edit5->isVisible());
    Click(w.CheckBox2);
    QVERIFY(!w.FlatButton2->isEnabled());
    Click(w.CheckBox2);
    QVERIFY(w.FlatButton2->isEnabled());
  }

  void radioButtonsOfAGroupUntickEachOtherButMayAllBeOff() {
    Tfrmmain& w = Open();
    Click(w.RadioButton3);
    QVERIFY(w.RadioButton3->isChecked() && !w.RadioButton2->isChecked());
    QVERIFY(w.RadioButton5->isChecked());  // the other group is left alone
    Click(w.RadioButton3);                 // a click never unticks
    QVERIFY(w.RadioButton3->isChecked());
    // The settings may leave a group with none ticked.
    for (int number : {1, 2, 3, 7}) w.SetRadioButton(number, false);
    for (auto* button : {w.RadioButton1, w.RadioButton2, w.RadioButton3, w.RadioButton7}) {
      QVERIFY(!button->isChecked());
    }
  }

  void previewFollowsRadioButtonsAndTyping() {
    Tfrmmain& w = Open();
    Click(w.CheckBox2);  // only the name changes
    Click(w.RadioButton1);
    QCOMPARE(w.Edit3->text(), QStringLiteral("txt1.Net"));
    QCOMPARE(w.operationState().OperationCode, 1);

    // Typing in a name or extension box updates it as each key goes in.
    w.Edit4->setFocus();
    w.Edit4->selectAll();
    QTest::keyClicks(w.Edit4, QStringLiteral("ne"));
    QCOMPARE(w.Edit3->text(), QStringLiteral("ne1.Net"));
    QTest::keyClicks(w.Edit4, QStringLiteral("w"));
    QCOMPARE(w.Edit3->text(), QStringLiteral("new1.Net"));
    // The step does not change what the first file gets.
    w.se1->setValue(5);
    Click(w.CheckBox2);
    Click(w.CheckBox2);
    QCOMPARE(w.Edit3->text(), QStringLiteral("new1.Net"));

    Click(w.RadioButton2);
    QCOMPARE(w.Edit3->text(), QStringLiteral("hi,您好I am Zorviknew1.Net"));

    // The popup's samples show bare; the next radio button applies its operation.
    w.N4->trigger();
    QCOMPARE(w.Edit3->text(), QStringLiteral("hi,您好I am Zorvik"));
    Click(w.RadioButton3);
    QCOMPARE(w.Edit3->text(), QStringLiteral("newhi,您好I am Zorvik"));
    w.N1->trigger();
    QCOMPARE(w.Edit3->text(), kSample);
    QCOMPARE(w.sampleName(), std::string(flarnom::kSampleWithExtension));
  }

  void formatPreviewFollowsTheListByKeyboard() {
    Tfrmmain& w = Open();
    int pagesAsked = 0;
    w.chooseOpenFile = [&pagesAsked](QFileDialog&) {
      ++pagesAsked;
      return QString();  // cancelled
    };
    w.N4->trigger();  // a sample without extension
    Click(w.CheckBox3);
    w.cb1->setFocus();
    QTest::keyClick(w.cb1, Qt::Key_Down);
    QCOMPARE(w.cb1->currentIndex(), 0);
    QCOMPARE(w.Edit3->text(), QStringLiteral("hi,您好i am zorvik"));
    QTest::keyClick(w.cb1, Qt::Key_Down);
    QCOMPARE(w.Edit3->text(), QStringLiteral("HI,您好I AM ZORVIK"));
    const int before = w.operationState().OperationCode;
    for (int i = 2; i < 9; ++i) QTest::keyClick(w.cb1, Qt::Key_Down);
    QCOMPARE(w.cb1->currentIndex(), 8);
    QCOMPARE(w.Edit3->text(), QStringLiteral("hi,您好I_am_Zorvik"));
    QCOMPARE(pagesAsked, 0);
    QTest::keyClick(w.cb1, Qt::Key_Down);  // 以网页标题为名, cancelled: the box keeps its text
    QCOMPARE(pagesAsked, 1);
    QCOMPARE(w.Edit3->text(), QStringLiteral("hi,您好I_am_Zorvik"));
    // Pinyin always shows the sample with extension, not the one set by N4.
    QTest::keyClick(w.cb1, Qt::Key_Down);
    QCOMPARE(w.Edit3->text(), Shown(flarnom::PinyinInitialsName(flarnom::kSampleWithExtension, 1)));
    QVERIFY(w.Edit3->text().endsWith(QStringLiteral(".Net")));
    // The format preview neither sets the code nor the sample.
    QCOMPARE(w.operationState().OperationCode, before);
    QCOMPARE(w.sampleName(), std::string(flarnom::kSampleWithoutExtension));
  }

  void pageTitlePreviewReadsTheChosenPage() {
    Tfrmmain& w = Open();
    const QString page = dir_.filePath(QStringLiteral("关于.htm"));
    {
      QFile file(page);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("<html><head><title>My Page</title></head></html>\n");
    }
    QString answer = page;
    QString openedIn;
    w.chooseOpenFile = [&answer, &openedIn](QFileDialog& dialog) {
      openedIn = dialog.directory().absolutePath();
      // od1 offers web pages, in Qt's own dialog, whose texts are translated
      return dialog.nameFilters() == QStringList{QStringLiteral("网页文件(*.htm *.html)")} &&
                     dialog.testOption(QFileDialog::DontUseNativeDialog)
                 ? answer
                 : QString();
    };
    w.edit1->setEditText(QStringLiteral(" ") + dir_.path() + QStringLiteral(" "));
    Click(w.CheckBox3);
    w.se1->setValue(3);
    w.cb1->setCurrentIndex(9);
    // Titles come out in lower case, with the first file's counter, whatever the step.
    QCOMPARE(w.Edit3->text(), QStringLiteral("my page1.htm"));
    QVERIFY(errors_.isEmpty());
    QCOMPARE(openedIn, QDir(dir_.path()).absolutePath());  // where the files to rename are

    // A page that is there but cannot be read: an error box, and the box keeps its text.
    answer = QStringLiteral("/proc/self/mem");
    w.cb1->setCurrentIndex(0);
    w.cb1->setCurrentIndex(9);
    QCOMPARE(w.Edit3->text(), QStringLiteral("hi,您好i am zorvik.net"));
    QCOMPARE(errors_.size(), 1);
    QVERIFY(errors_[0].contains(QStringLiteral("/proc/self/mem")));
  }

  void textsWithoutAFormInTheCodePageAreRefused() {
    Tfrmmain& w = Open();
    const QString loneSurrogate(QChar(0xD800));
    Click(w.CheckBox2);
    Click(w.RadioButton1);
    w.Edit4->setText(QStringLiteral("a") + loneSurrogate);
    Click(w.RadioButton3);
    QCOMPARE(w.Edit3->text(), QStringLiteral("txt1.Net"));  // kept
    QCOMPARE(errors_.size(), 1);

    w.edit1->setEditText(QStringLiteral("/src") + loneSurrogate);
    QTest::keyClick(w.edit1, Qt::Key_Return);
    QVERIFY(!w.IsRunning());
    QCOMPARE(log_->surveys, 0);
    QCOMPARE(errors_.size(), 2);

    // Saved, the source folder keeps the value it was loaded with.
    const QString loaded = QCoreApplication::applicationDirPath() + u'/';
    w_.reset();
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("yuan=" + loaded.toUtf8() + "\r\n"));
  }

  void spinEditClampsOnFocusLoss() {
    Tfrmmain& w = Open();
    w.se1->setFocus();
    w.se1->selectAll();
    QTest::keyClicks(w.se1, QStringLiteral("0"));
    w.Edit4->setFocus();
    QCOMPARE(w.se1->text(), QStringLiteral("1"));
    w.se1->setFocus();
    w.se1->selectAll();
    QTest::keyClicks(w.se1, QStringLiteral("1000"));
    QVERIFY(w.se1->text().size() <= 3);
    w.Edit4->setFocus();
    QVERIFY(w.se1->value() >= 1 && w.se1->value() <= 100);
  }

  void enterInSourceBoxSurveysOnlyATypedFolder() {
    Tfrmmain& w = Open();
    w.edit1->setEditText(QStringLiteral("   "));
    QTest::keyClick(w.edit1, Qt::Key_Return);
    QCOMPARE(log_->surveys, 0);
    w.edit1->setEditText(QStringLiteral("  /data/photos \t"));
    QTest::keyClick(w.edit1, Qt::Key_Left);
    QCOMPARE(log_->surveys, 0);
    QTest::keyClick(w.edit1, Qt::Key_Return);
    WaitForRunEnd();
    QCOMPARE(log_->surveys, 1);
    QCOMPARE(log_->surveySource, std::string("/data/photos"));
    QCOMPARE(w.edit1->count(), 0);  // typed folders never join the history
    QCOMPARE(w.clb1->count(), 2);
    QCOMPARE(w.clb1->item(0)->text(), QStringLiteral(".txt"));
    QCOMPARE(w.clb1->item(1)->checkState(), Qt::Checked);
    QCOMPARE(w.Label3->text(), QStringLiteral("文件数:2"));
    QCOMPARE(w.Label7->text(), QStringLiteral("/data/photos/f.jpg"));
    QCOMPARE(w.ProgressBar1->value(), w.ProgressBar1->maximum());  // done: full, and kept
  }

  void surveyAndPassOnARealFolder() {
    const QString source = dir_.filePath(QStringLiteral("源"));
    const QString target = dir_.filePath(QStringLiteral("out"));
    MakeFiles(source, {"a.TXT", "b.txt", "sub/c.jpg", "README"});
    Tfrmmain& w = OpenWithRealRuns();
    SurveyTyped(source);
    QCOMPARE(w.Label3->text(), QStringLiteral("文件数:4"));
    QStringList entries;
    for (int i = 0; i < w.clb1->count(); ++i) {
      entries << w.clb1->item(i)->text();
      QCOMPARE(w.clb1->item(i)->checkState(), Qt::Checked);
    }
    entries.sort();
    QCOMPARE(entries, (QStringList{QStringLiteral(".jpg"), QStringLiteral(".txt"),
                                   QStringLiteral("无扩展名")}));

    // Without .jpg, in upper case.
    w.clb1->findItems(QStringLiteral(".jpg"), Qt::MatchExactly)[0]->setCheckState(Qt::Unchecked);
    w.edit2->setEditText(target);
    Click(w.CheckBox3);
    w.cb1->setCurrentIndex(1);
    Click(w.FlatButton4);
    WaitForRunEnd();
    QStringList made;
    QDirIterator it(target, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) made << QDir(target).relativeFilePath(it.next());
    made.sort();
    QCOMPARE(made, (QStringList{QStringLiteral("A.TXT"), QStringLiteral("B.TXT"),
                                QStringLiteral("README"), QStringLiteral("sub")}));
    QCOMPARE(w.Label3->text(), QStringLiteral("文件数:3"));
    // In listing order the last file met is sub/c.jpg, left out in a folder where nothing was
    // handled.
    QCOMPARE(w.Label7->text(), source + QStringLiteral("/sub/c.jpg"));
    QVERIFY(w.Label8->text().isEmpty());
    // Scaled to the survey of this folder: 4 files and 2 folders listed.
    QCOMPARE(w.ProgressBar1->maximum(), 6);
    QCOMPARE(w.ProgressBar1->value(), 6);
    QVERIFY(!w.FailuresButton->isVisible());
    QCOMPARE(w.operationState().OperationCode, 26);
    QCOMPARE(QApplication::focusWidget(),
             w.FlatButton4);  // pressed, it took the focus and has it back
    QVERIFY(w.CheckBox1->isVisible() && !w.CheckBox1->isChecked() && w.FlatButton2->isEnabled());
  }

  void duringARunTheActionControlsAreOffAndInputIsHeldBack() {
    Tfrmmain& w = Open();
    auto gate = std::make_shared<Gate>();
    w.runSurvey = [gate](std::string_view, ExtensionList& list, RunObserver& sink) {
      list.Add(".txt");
      sink.FileFinished(FileEvent{7, "/src/a.txt"});
      gate->Wait();
      list.TickAll(true);
      return RunResult{};
    };
    Click(w.CheckBox1);  // after a survey, the rename groups follow their boxes again
    w.edit1->setEditText(QStringLiteral("/src"));
    QTest::keyClick(w.edit1, Qt::Key_Return);
    QVERIFY(w.IsRunning());
    for (QWidget* control :
         {static_cast<QWidget*>(w.FlatButton1), static_cast<QWidget*>(w.FlatButton2),
          static_cast<QWidget*>(w.FlatButton3), static_cast<QWidget*>(w.FlatButton4),
          static_cast<QWidget*>(w.cb1)}) {
      QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    }
    QVERIFY(!w.CheckBox1->isVisible() && !w.CheckBox2->isVisible());
    QTRY_COMPARE(w.Label3->text(), QStringLiteral("文件数:7"));  // shown by the timer
    QCOMPARE(w.Label7->text(), QStringLiteral("/src/a.txt"));
    QCOMPARE(w.ProgressBar1->value(), 1);
    // Nothing the user does reaches the controls meanwhile.
    w.Edit4->setFocus();
    QTest::keyClicks(w.Edit4, QStringLiteral("zz"));
    Click(w.CheckBox3);
    Click(w.RadioButton3);
    QCOMPARE(w.Edit4->text(), QStringLiteral("txt"));
    QVERIFY(!w.CheckBox3->isChecked() && !w.RadioButton3->isChecked());

    gate->Open();
    WaitForRunEnd();
    QVERIFY(w.CheckBox1->isVisible() && w.CheckBox2->isVisible() && w.FlatButton1->isEnabled());
    QVERIFY(!w.CheckBox1->isChecked() && !w.Edit4->isVisible());
    QVERIFY(w.FlatButton2->isEnabled());  // CheckBox2 is ticked
    QVERIFY(w.cb1->isEnabled() && w.FlatButton4->isEnabled());
    QCOMPARE(w.clb1->count(), 1);
    QTest::keyClicks(w.Edit4, QStringLiteral("zz"));
    QCOMPARE(w.Edit4->text(), QStringLiteral("txtzz"));
  }

  void renameButtonSurveysFirstThenPasses() {
    Tfrmmain& w = Open();
    w.edit1->setEditText(QStringLiteral(" /src "));
    w.edit2->setEditText(QStringLiteral("/out"));
    Click(w.FlatButton2);
    WaitForRunEnd();
    QCOMPARE(log_->surveys, 1);
    QCOMPARE(log_->passes, 1);
    QCOMPARE(log_->passSource, std::string("/src"));
    QCOMPARE(log_->passTarget, std::string("/out"));
    QCOMPARE(log_->passList.size(), std::size_t(2));
    QVERIFY(log_->passOptions.CheckBox1 && log_->passOptions.RadioButton2);

    // A list is there now: untick an entry, and the next pass takes it as it stands.
    w.clb1->item(0)->setCheckState(Qt::Unchecked);
    w.Edit4->setText(QStringLiteral("  new  "));
    Click(w.FlatButton2);
    WaitForRunEnd();
    QCOMPARE(log_->surveys, 1);
    QCOMPARE(log_->passes, 2);
    QVERIFY(!log_->passList[0].ticked && log_->passList[1].ticked);
    QCOMPARE(log_->passOptions.Edit4, std::string("new"));

    w.edit2->setEditText(QStringLiteral("  "));  // no target: no pass
    Click(w.FlatButton2);
    WaitForRunEnd();
    QCOMPARE(log_->passes, 2);
  }

  // A source folder the plan cannot enter leaves its files out: a problem by
  // the rule flarnom-cli run -n exits by, so the start button asks first.
  void aFolderThePlanCannotEnterIsAskedAbout() {
    Tfrmmain& w = Open();
    w.runPlan = [log = log_](const RunRequest&, OperationState&, RunObserver& observer) {
      ++log->plans;
      RunResult result;
      result.failures.push_back(
          {flarnom::FileOperation::EnterFolder, "/src/locked", flarnom::SystemReason(EACCES)});
      observer.Reported(result.failures.back());
      return result;
    };
    log_->answer = Tfrmmain::ProblemChoice::Cancel;
    w.edit1->setEditText(QStringLiteral("/src"));
    w.edit2->setEditText(QStringLiteral("/out"));
    Click(w.FlatButton2);
    WaitForRunEnd();
    QCOMPARE(log_->plans, 1);
    QCOMPARE(log_->questions, 1);
    QCOMPARE(log_->problemsNamed, 1);
    QCOMPARE(log_->passes, 0);  // cancelled
  }

  // The click's request is read once: what the user types while the full
  // preview is open does not change the pass started from it.
  void thePreviewStartsThePassOfTheRequestItShows() {
    Tfrmmain& w = Open();
    w.edit1->setEditText(QStringLiteral("/src"));
    w.edit2->setEditText(QStringLiteral("/out"));
    w.Edit4->setText(QStringLiteral("planned"));
    w.execPreview = [&w, log = log_](PreviewDialog&) {
      ++log->previewsShown;
      w.Edit4->setText(QStringLiteral("typed later"));
      w.edit2->setEditText(QStringLiteral("/elsewhere"));
      return int(QDialog::Accepted);
    };
    Click(w.PreviewAllButton);
    QTRY_COMPARE(log_->passes, 1);
    WaitForRunEnd();
    QCOMPARE(log_->previewsShown, 1);
    QCOMPARE(log_->passOptions.Edit4, std::string("planned"));
    QCOMPARE(log_->passTarget, std::string("/out"));
  }

  void formatButtonNeedsAnEntryOfTheList() {
    Tfrmmain& w = Open();
    w.edit1->setEditText(QStringLiteral("/src"));
    w.edit2->setEditText(QStringLiteral("/out"));
    Click(w.CheckBox3);
    Click(w.FlatButton4);  // surveys the empty list, but passes nothing
    WaitForRunEnd();
    QCOMPARE(log_->surveys, 1);
    QCOMPARE(log_->passes, 0);
    // After a survey the rename boxes show, unticked, and the rename button follows them.
    QVERIFY(w.CheckBox1->isVisible() && !w.CheckBox1->isChecked());
    QVERIFY(!w.FlatButton2->isEnabled());
    w.cb1->setCurrentIndex(3);
    w.runPass = [log = log_](const RunRequest& request, OperationState& state, RunObserver&) {
      ++log->passes;
      state.OperationCode = 25 + request.options.cb1;  // as the pass's TransformName does
      return RunResult{};
    };
    Click(w.FlatButton4);
    WaitForRunEnd();
    QCOMPARE(log_->passes, 1);
    // The pass's code comes back to the window; the rename boxes show again, unticked.
    QCOMPARE(w.operationState().OperationCode, 28);
    QVERIFY(w.CheckBox1->isVisible() && !w.CheckBox1->isChecked());
    QVERIFY(w.FlatButton2->isEnabled());
  }

  void folderButtonsUseThePickerAndTheHistory() {
    Tfrmmain& w = Open();
    w.edit1->setEditText(QStringLiteral("/keep"));
    w.FlatButton1->click();  // cancelled: list emptied, nothing else
    QCOMPARE(w.edit1->currentText(), QStringLiteral("/keep"));
    QCOMPARE(log_->surveys, 0);

    pickedFolders_ << QStringLiteral("/Data/One") << QStringLiteral("/data/one")
                   << QStringLiteral("/out");
    w.FlatButton1->click();
    WaitForRunEnd();
    QCOMPARE(log_->surveys, 1);
    QCOMPARE(log_->surveySource, std::string("/Data/One"));
    QCOMPARE(w.clb1->count(), 2);
    w.FlatButton1->click();  // the same folder in other letter case joins no second time
    WaitForRunEnd();
    QCOMPARE(w.edit1->count(), 1);
    QCOMPARE(w.edit1->currentText(), QStringLiteral("/data/one"));
    w.FlatButton3->click();
    QCOMPARE(w.edit2->currentText(), QStringLiteral("/out"));
    QCOMPARE(w.edit2->count(), 1);
    QCOMPARE(w.browseRoot(), QStringLiteral("/out"));  // both buttons share it

    w.FlatButton1->click();  // cancelled
    QCOMPARE(w.clb1->count(), 0);
  }

  void popupMenuTicksAllOrNone() {
    Tfrmmain& w = Open();
    w.edit1->setEditText(QStringLiteral("/src"));
    QTest::keyClick(w.edit1, Qt::Key_Return);
    WaitForRunEnd();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(20, 20),
                                 w.clb1->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(w.clb1->viewport(), &rightClick);
    QTRY_VERIFY(w.PopupMenu1->isVisible());
    QCOMPARE(w.PopupMenu1->actions(), (QList<QAction*>{w.N2, w.N3}));
    w.PopupMenu1->close();
    w.clb1->item(0)->setCheckState(Qt::Unchecked);
    w.N3->trigger();  // 反钩 unticks every entry; it does not invert
    QCOMPARE(w.clb1->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(w.clb1->item(1)->checkState(), Qt::Unchecked);
    w.N2->trigger();
    QCOMPARE(w.clb1->item(0)->checkState(), Qt::Checked);
    QCOMPARE(w.clb1->item(1)->checkState(), Qt::Checked);
  }

  void anErrorIsShownAndTheControlsComeBack() {
    Tfrmmain& w = Open();
    w.runPass = [](const RunRequest&, OperationState&, RunObserver&) -> RunResult {
      throw std::system_error(EIO, std::generic_category(),
                              Internal(QStringLiteral("/src/页.htm")));
    };
    w.edit1->setEditText(QStringLiteral("/src"));
    w.edit2->setEditText(QStringLiteral("/out"));
    Click(w.FlatButton2);
    WaitForRunEnd();
    // In Chinese: the error as a value; the text the exception adds has no translation.
    QCOMPARE(errors_, QStringList{QStringLiteral("读写错误")});
    QVERIFY(w.FlatButton1->isEnabled() && w.FlatButton2->isEnabled());
    QVERIFY(w.CheckBox1->isVisible());
  }

  void failedOperationsAreOfferedAfterThePass() {
    Tfrmmain& w = Open();
    w.runPass = [](const RunRequest&, OperationState&, RunObserver&) {
      RunResult result;
      result.failures.push_back(
          {flarnom::FileOperation::Copy, "/src/a.txt", flarnom::SystemReason(EACCES)});
      result.failures.push_back({flarnom::FileOperation::Rename,
                                 Internal(QStringLiteral("/out/名.txt")),
                                 flarnom::SystemReason(EEXIST)});
      return result;
    };
    w.edit1->setEditText(QStringLiteral("/src"));
    w.edit2->setEditText(QStringLiteral("/out"));
    Click(w.FlatButton2);
    WaitForRunEnd();
    QVERIFY(w.FailuresButton->isVisible());
    QVERIFY(w.FailuresButton->text().startsWith(QStringLiteral("2 ")));
    flarnom::Codec codec;
    flarnom::FailuresDialog dialog(w.lastFailures(), codec, &w);
    QCOMPARE(dialog.AllText(), QStringLiteral("路径\t操作\t原因\n"
                                              "/src/a.txt\t复制\t没有权限\n"
                                              "/out/名.txt\t改名\t文件已存在\n"));

    w.runPass = [](const RunRequest&, OperationState&, RunObserver&) { return RunResult{}; };
    Click(w.FlatButton2);
    WaitForRunEnd();
    QVERIFY(!w.FailuresButton->isVisible());  // a clean run shows nothing extra
  }

  // One tree whose pass skips folders (notes) and fails on files: the window
  // and flarnom-cli count the same failures.
  // The full preview holds the rows the command line's dry run prints, and
  // starting from it makes exactly those files; the start button asks first
  // only when the plan foresees problems.
  void fullPreviewIsTheDryRunAndStartsIt() {
    const QString source = dir_.filePath(QStringLiteral("预览/源"));
    const QString target = dir_.filePath(QStringLiteral("预览/out"));
    QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
    QVERIFY(QDir().mkpath(target));
    for (const QString& name :
         {source + QStringLiteral("/a.txt"), source + QStringLiteral("/b.jpg"),
          source + QStringLiteral("/sub/c.txt"), target + QStringLiteral("/n1.txt"),
          target + QStringLiteral("/b.jpg")}) {
      QFile file(name);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Tfrmmain& w = OpenWithRealRuns();
    w.edit1->setEditText(source);
    w.edit2->setEditText(target);
    Click(w.CheckBox2);  // the name only
    Click(w.RadioButton1);
    w.Edit4->setText(QStringLiteral("n"));

    Click(w.PreviewAllButton);
    WaitForRunEnd();
    QCOMPARE(log_->previewsShown, 1);
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("b.jpg"), QStringLiteral("n1.txt")}));  // nothing done

    QProcess cli;
    cli.start(QStringLiteral(FLARNOM_CLI_PATH),
              {QStringLiteral("run"), QStringLiteral("--dry-run"), QStringLiteral("--output"),
               QStringLiteral("json"), QStringLiteral("--name-mode"), QStringLiteral("replace"),
               QStringLiteral("--name"), QStringLiteral("n"), source, target});
    QVERIFY(cli.waitForFinished(60000));
    const QMap<QString, QString> stateTexts = {
        {QStringLiteral("renamed"), QStringLiteral("将复制并改名")},
        {QStringLiteral("counter_added"), QStringLiteral("名字已被占用，加计数器")},
        {QStringLiteral("existing_renamed"),
         QStringLiteral("未复制：目标中已有同名文件，那个文件将改名为“n2.jpg”")}};
    std::vector<QStringList> expected;
    for (const QByteArray& line : cli.readAllStandardOutput().split('\n')) {
      const QJsonObject o = QJsonDocument::fromJson(line).object();
      if (!o.contains(QStringLiteral("source"))) continue;
      // The table shows each path below its own top folder.
      expected.push_back({QDir(source).relativeFilePath(o[QStringLiteral("source")].toString()),
                          QDir(target).relativeFilePath(o[QStringLiteral("target")].toString()),
                          stateTexts.value(o[QStringLiteral("state")].toString())});
    }
    QCOMPARE(expected.size(), std::size_t{3});
    QCOMPARE(log_->previewRows, expected);
    QCOMPARE(expected[0][2], stateTexts[QStringLiteral("counter_added")]);     // a.txt: n1 is taken
    QCOMPARE(expected[1][2], stateTexts[QStringLiteral("existing_renamed")]);  // b.jpg is there
    QVERIFY(log_->previewCounts.startsWith(QStringLiteral("共 3 个文件")));
    QCOMPARE(log_->questions, 0);

    // 开始改名 in the preview runs that plan.
    log_->previewResult = QDialog::Accepted;
    w.PreviewAllAction->trigger();
    WaitForRunEnd();
    QCOMPARE(log_->previewsShown, 2);
    QCOMPARE(log_->previewRows, expected);
    for (const QStringList& row : expected) {
      QVERIFY2(QFile::exists(target + u'/' + row[1]), qPrintable(row[1]));
    }
    // b.jpg has no copy: the target's own b.jpg took its place, a failure of its own.
    QVERIFY(w.FailuresButton->isVisible());

    // A second run would add counters: asked, and cancelled, nothing is done.
    log_->answer = Tfrmmain::ProblemChoice::Cancel;
    const QStringList before = QDir(target).entryList(QDir::Files);
    Click(w.FlatButton2);
    WaitForRunEnd();
    QCOMPARE(log_->questions, 1);
    QCOMPARE(log_->problemsNamed, 3);
    QCOMPARE(QDir(target).entryList(QDir::Files), before);

    // Into a fresh target the plan is clean: no question, the run goes ahead.
    const QString fresh = dir_.filePath(QStringLiteral("预览/fresh"));
    w.edit2->setEditText(fresh);
    Click(w.FlatButton2);
    WaitForRunEnd();
    QCOMPARE(log_->questions, 1);
    QVERIFY(QFile::exists(fresh + QStringLiteral("/n1.txt")));
    QVERIFY(QFile::exists(fresh + QStringLiteral("/sub/n3.txt")));
  }

  // Not a check: saves pictures of the full preview, a clean plan and one with
  // problems, into the folder FLARNOM_PREVIEW_SCREENSHOTS names (scripts/preview-screenshots),
  // their names ending in FLARNOM_SCREENSHOT_SUFFIX; with a suffix, the main window's too.
  void previewScreenshots() {
    const QString folder = qEnvironmentVariable("FLARNOM_PREVIEW_SCREENSHOTS");
    if (folder.isEmpty()) QSKIP("no screenshot asked for");
    const QString suffix = qEnvironmentVariable("FLARNOM_SCREENSHOT_SUFFIX");
    const QString source = dir_.filePath(QStringLiteral("照片整理"));
    const QString target = dir_.filePath(QStringLiteral("整理后"));
    for (const char* name : {"会议纪要.txt", "会议纪要.docx", "旅行/西湖.jpg", "旅行/西湖 2.jpg",
                             "旅行/灵隐寺.JPG", "README", "笔记/读书笔记.md", "笔记/草稿.tmp"}) {
      const QString path = source + u'/' + QString::fromUtf8(name);
      QVERIFY(QDir().mkpath(QFileInfo(path).path()));
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Tfrmmain& w = OpenWithRealRuns();
    QString shot;
    w.execPreview = [&shot](PreviewDialog& dialog) {
      dialog.show();
      if (!QTest::qWaitForWindowExposed(&dialog)) qWarning("the preview was not shown");
      dialog.grab().save(shot);
      return int(QDialog::Rejected);
    };
    w.edit1->setEditText(source);
    w.edit2->setEditText(target);
    Click(w.CheckBox2);
    Click(w.RadioButton2);  // after the name
    w.Edit4->setText(QStringLiteral("_备份"));
    w.UpdatePreview();  // as typing it does
    if (!suffix.isEmpty()) {
      QVERIFY(w.grab().save(folder + QStringLiteral("/window") + suffix + QStringLiteral(".png")));
    }
    shot = folder + QStringLiteral("/preview-clean") + suffix + QStringLiteral(".png");
    Click(w.PreviewAllButton);
    WaitForRunEnd();
    QVERIFY(QFile::exists(shot));

    // A target that holds a taken name, a file of a source name and a folder in the way.
    QVERIFY(QDir().mkpath(target + QStringLiteral("/README")));
    QFile taken(target + QStringLiteral("/会议纪要_备份3.txt"));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    QFile old(target + QStringLiteral("/会议纪要.docx"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    shot = folder + QStringLiteral("/preview-problems") + suffix + QStringLiteral(".png");
    w.PreviewAllAction->trigger();
    WaitForRunEnd();
    QVERIFY(QFile::exists(shot));
  }

  void windowAndCommandLineCountTheSameFailures() {
    // Qt cannot remove a name that is not UTF-8 along with the temporary folder.
    struct RawNames {
      QList<QByteArray> paths;
      ~RawNames() {
        for (const QByteArray& path : paths) ::unlink(path.constData());
      }
    } rawNames;
    const auto makeTree = [&rawNames](const QString& src) {
      QVERIFY(QDir().mkpath(src + QStringLiteral("/sub")));
      QVERIFY(QDir().mkpath(src + QStringLiteral("/out")));
      for (const char* name : {"a.txt", "sub/b.txt", "out/A.TXT"}) {
        QFile file(src + u'/' + QString::fromUtf8(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
      }
      // A name that is not UTF-8 is left alone: a failure.
      rawNames.paths << QFile::encodeName(src) + "/\xff.txt";
      const int fd = ::open(rawNames.paths.last().constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      QVERIFY(fd >= 0);
      ::close(fd);
      // A folder link back up the path is not followed: a note.
      QVERIFY(QFile::link(src, src + QStringLiteral("/sub/up")));
    };
    const QString windowSource = dir_.filePath(QStringLiteral("window"));
    const QString cliSource = dir_.filePath(QStringLiteral("cli"));
    makeTree(windowSource);
    makeTree(cliSource);
    if (QTest::currentTestFailed()) return;

    // Upper case: a.txt's new name A.TXT is taken in the target (a failure),
    // and the target lies inside the source (a note).
    Tfrmmain& w = Open();
    w.runSurvey = [](std::string_view source, ExtensionList& list, RunObserver& observer) {
      return flarnom::RunSurvey(source, list, observer);
    };
    w.runPass = flarnom::RunPass;
    w.edit1->setEditText(windowSource);
    w.edit2->setEditText(windowSource + QStringLiteral("/out"));
    Click(w.CheckBox3);
    w.cb1->setCurrentIndex(1);
    Click(w.FlatButton4);
    WaitForRunEnd();
    QCOMPARE(w.lastFailures().size(), std::size_t{4});
    QVERIFY(w.FailuresButton->isVisible());
    const int windowCount = w.FailuresButton->text().section(u' ', 0, 0).toInt();

    QProcess cli;
    cli.start(QStringLiteral(FLARNOM_CLI_PATH),
              {QStringLiteral("run"), QStringLiteral("--format"), QStringLiteral("1"), cliSource,
               cliSource + QStringLiteral("/out")});
    QVERIFY(cli.waitForFinished(60000));
    const QStringList lines =
        QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    const int cliCount = lines.last().section(QStringLiteral("failures: "), 1).toInt();

    QCOMPARE(windowCount, cliCount);
    QCOMPARE(windowCount, 2);
    QCOMPARE(w.FailuresButton->text(), QStringLiteral("2 项操作失败"));
    QCOMPARE(cli.exitCode(), 1);
  }

  void settingsSurviveARestart() {
    {
      Tfrmmain& w = Open();
      pickedFolders_ << QStringLiteral("/pics/一") << QStringLiteral("/out");
      w.FlatButton1->click();
      WaitForRunEnd();
      w.FlatButton3->click();
      w.edit1->setEditText(QStringLiteral("/typed"));
      Click(w.RadioButton7);
      Click(w.RadioButton8);
      Click(w.CheckBox2);
      w.N4->trigger();
      w_.reset();  // FormDestroy saves
    }
    Tfrmmain& w = Open();
    QCOMPARE(w.edit1->currentText(), QStringLiteral("/typed"));
    QCOMPARE(w.edit1->count(), 1);
    QCOMPARE(w.edit1->itemText(0), QStringLiteral("/pics/一"));
    QCOMPARE(w.edit2->currentText(), QStringLiteral("/out"));
    QCOMPARE(w.edit2->count(), 1);
    QCOMPARE(w.browseRoot(), QStringLiteral("/out"));
    QVERIFY(w.CheckBox1->isChecked() && !w.CheckBox2->isChecked());
    QVERIFY(w.RadioButton7->isChecked() && !w.RadioButton2->isChecked());
    QVERIFY(w.RadioButton8->isChecked() && !w.RadioButton5->isChecked());
    QCOMPARE(w.Edit3->text(), QStringLiteral("hi,您好I am Zorvik"));
    QVERIFY(!w.Edit5->isVisible() && !w.RadioButton8->isEnabled());
  }

  void loadingFollowsTheControlRules() {
    WriteSettings(
        "[xuanxiang]\r\nchkbox1=1\r\nchkbox2=1\r\nchkbox3=1\r\n"
        "rdbtn1=1\r\nrdbtn2=0\r\nrdbtn3=1\r\n"
        "rdbtn4=0\r\nrdbtn5=0\r\nrdbtn6=0\r\nrdbtn8=0\r\n"
        "[zifu]\r\nyulanshi=\r\n");
    Tfrmmain& w = Open();
    // chkbox3 is read last: format mode unticks and hides the rename boxes.
    QVERIFY(w.CheckBox3->isChecked() && w.cb1->isVisible());
    QVERIFY(!w.CheckBox1->isChecked() && !w.CheckBox1->isVisible());
    QVERIFY(!w.FlatButton2->isEnabled() && w.FlatButton4->isEnabled());
    QVERIFY(w.RadioButton3->isChecked() && !w.RadioButton1->isChecked());
    for (auto* button : {w.RadioButton4, w.RadioButton5, w.RadioButton6, w.RadioButton8}) {
      QVERIFY2(!button->isChecked(), qPrintable(button->objectName()));
    }
    QVERIFY(w.Edit3->text().isEmpty());
    QCOMPARE(w.cb1->currentIndex(), -1);
    w_.reset();

    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    for (const char* line : {"chkbox1=0", "chkbox3=1", "rdbtn3=1", "rdbtn4=0", "rdbtn5=0",
                             "rdbtn8=0", "yulanshi=\r\n"}) {
      QVERIFY2(saved.contains(line), line);
    }
  }

  void aSettingsFileThatCannotBeWrittenIsReported() {
    QFile blocker(dir_.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString file = dir_.filePath(QStringLiteral("not-a-folder/flarnom.ini"));
    QStringList errors;
    {
      Tfrmmain w(file);
      w.showError = [&errors](const QString& text) { errors << text; };
      w.show();
    }
    QCOMPARE(errors, QStringList{QStringLiteral("Unable to write to %1.").arg(file)});

    // A window that was never shown writes nothing.
    { Tfrmmain w(SettingsFile()); }
    QVERIFY(!QFile::exists(SettingsFile()));
  }

  // A pass that handles files "/src/f1", "/src/f2", ... until it is asked to stop.
  static Tfrmmain::PassFunction EndlessPass(std::shared_ptr<std::atomic<int>> files) {
    return [files](const RunRequest&, OperationState&, RunObserver& sink) {
      RunResult result;
      while (!sink.StopRequested()) {
        const int file = ++*files;
        const std::string path = "/src/f" + std::to_string(file);
        sink.FileFinished(FileEvent{file, path});
        result.filesHandled = file;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      result.stopped = true;
      return result;
    };
  }

  void StartPass(Tfrmmain& w) {
    w.edit1->setEditText(QStringLiteral("/src"));
    w.edit2->setEditText(QStringLiteral("/out"));
    Click(w.FlatButton2);
  }

  void closingDuringAPassAsksFirst() {
    Tfrmmain& w = Open();
    auto files = std::make_shared<std::atomic<int>>(0);
    w.runPass = EndlessPass(files);
    StartPass(w);
    QTRY_VERIFY(files->load() > 3);

    answer_ = false;  // go on renaming
    QVERIFY(!w.close());
    QCOMPARE(questions_, QStringList{QStringLiteral("正在改名，停止并退出？")});
    QVERIFY(w.IsRunning() && w.isVisible());
    const int before = files->load();
    QTRY_VERIFY(files->load() > before);  // still working

    answer_ = true;  // stop and quit
    QVERIFY(w.close());
    QCOMPARE(questions_.size(), 2);
    QVERIFY(!w.IsRunning());
    QVERIFY(errors_.isEmpty());
    w_.reset();  // then the settings are saved as usual
    QVERIFY(QFile::exists(SettingsFile()));
  }

  void closingDuringASurveyOrBySignalAsksNothing() {
    Tfrmmain& w = Open();
    auto gate = std::make_shared<Gate>();
    w.runSurvey = [gate](std::string_view, ExtensionList&, RunObserver&) {
      gate->Wait();
      return RunResult{};
    };
    w.edit1->setEditText(QStringLiteral("/src"));
    QTest::keyClick(w.edit1, Qt::Key_Return);
    QVERIFY(w.IsRunning());
    gate->Open();
    QVERIFY(w.close());  // a survey only reads: nothing is left half done
    QVERIFY(questions_.isEmpty());

    Tfrmmain& again = OpenAfresh();
    auto files = std::make_shared<std::atomic<int>>(0);
    again.runPass = EndlessPass(files);
    StartPass(again);
    QTRY_VERIFY(files->load() > 3);
    again.CloseBySignal();  // nobody may be there to answer
    QVERIFY(!again.isVisible() && !again.IsRunning());
    QVERIFY(questions_.isEmpty());
  }

  void stopByButtonOrEscAfterTheCurrentFile() {
    for (const bool byEsc : {false, true}) {
      Tfrmmain& w = OpenAfresh();
      auto files = std::make_shared<std::atomic<int>>(0);
      w.runPass = EndlessPass(files);
      QVERIFY(!w.StopButton->isVisible());
      StartPass(w);
      QTRY_VERIFY(files->load() > 3);
      QVERIFY(w.StopButton->isVisible() && w.StopButton->isEnabled());
      QCOMPARE(w.StopButton->text(), QStringLiteral("停止"));
      QVERIFY(!w.RunSummary->isVisible());
      if (byEsc) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w,
                        Qt::Key_Escape);
      } else {
        Click(w.StopButton);
      }
      WaitForRunEnd();
      QVERIFY2(!w.StopButton->isVisible(), byEsc ? "Esc" : "button");
      // It says where it stopped: after the last file handled, which Label7 keeps.
      const QString last = QStringLiteral("/src/f%1").arg(files->load());
      QCOMPARE(w.Label7->text(), last);
      QVERIFY2(w.RunSummary->text().startsWith(
                   QStringLiteral("已停止：已处理 %1 个文件，用时").arg(files->load())),
               qPrintable(w.RunSummary->text()));
      QVERIFY(w.RunSummary->text().endsWith(QStringLiteral("，停在 ") + last));
      QVERIFY(w.RunSummary->isVisible());
      // The bar keeps where it stopped.
      QCOMPARE(w.ProgressBar1->value(), std::min(files->load(), w.ProgressBar1->maximum()));
      QVERIFY(w.FlatButton2->isEnabled());
      QVERIFY(questions_.isEmpty() && errors_.isEmpty());
    }
  }

  void aStoppedSurveyLeavesNoListSoTheNextStartSurveysAgain() {
    Tfrmmain& w = Open();
    w.runSurvey = [log = log_](std::string_view, ExtensionList& list, RunObserver& sink) {
      ++log->surveys;
      list.Add(".txt");  // what it reached before it was stopped
      while (!sink.StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return RunResult{1, {}, std::nullopt, true};
    };
    StartPass(w);
    QVERIFY(w.IsRunning());
    Click(w.StopButton);
    WaitForRunEnd();
    QCOMPARE(log_->passes, 0);
    QCOMPARE(w.clb1->count(), 0);
    QVERIFY(w.RunSummary->text().startsWith(QStringLiteral("已停止：已统计 1 个文件")));
    w.runSurvey = [log = log_](std::string_view, ExtensionList& list, RunObserver&) {
      ++log->surveys;
      list.Add(".txt");
      list.Add(".jpg");
      list.TickAll(true);
      return RunResult{2, {}, std::nullopt, false};
    };
    Click(w.FlatButton2);
    WaitForRunEnd();
    QCOMPARE(log_->surveys, 2);
    QCOMPARE(log_->passes, 1);
    QCOMPARE(log_->passList.size(), std::size_t(2));  // the whole list, not the stopped one's
  }

  void escWithoutARunDoesNothing() {
    Tfrmmain& w = Open();
    w.edit1->setEditText(QStringLiteral("/src"));
    QTest::keyClick(w.edit1, Qt::Key_Escape);
    QVERIFY(!w.IsRunning() && w.isVisible());
    QCOMPARE(w.edit1->currentText(), QStringLiteral("/src"));
  }

  void theBarOfAPassIsScaledToTheSurveyedCount() {
    // More files than the survey's own fixed range: its bar is full long before the end.
    constexpr int kSurveySteps = 30000;
    Tfrmmain& w = Open();
    w.runSurvey = [](std::string_view, ExtensionList& list, RunObserver& sink) {
      sink.RunBegun(RunStage::Survey, flarnom::kProgressMaximum);
      list.Add(".jpg");
      for (int i = 0; i < kSurveySteps; ++i) sink.FolderListed();
      list.TickAll(true);
      return RunResult{kSurveySteps - 1, {}, std::nullopt, false};
    };
    auto gate = std::make_shared<Gate>();
    auto waiting = std::make_shared<std::atomic<bool>>(false);
    w.runPass = [gate, waiting](const RunRequest&, OperationState&, RunObserver& sink) {
      sink.RunBegun(RunStage::Pass, flarnom::kProgressMaximum);
      for (int i = 0; i < flarnom::kProgressMaximum; ++i) sink.FolderListed();
      *waiting = true;
      gate->Wait();
      for (int i = flarnom::kProgressMaximum; i < kSurveySteps; ++i) sink.FolderListed();
      return RunResult{};
    };
    StartPass(w);  // surveys first, then passes
    QTRY_VERIFY(waiting->load());
    QTRY_COMPARE(w.ProgressBar1->maximum(), kSurveySteps);
    QTRY_COMPARE(w.ProgressBar1->value(), flarnom::kProgressMaximum);  // two thirds, not full
    gate->Open();
    WaitForRunEnd();
    QCOMPARE(w.ProgressBar1->value(), kSurveySteps);  // the end's value is kept

    // A folder that was not surveyed: the pass has no count, and keeps the fixed range.
    w.edit1->setEditText(QStringLiteral("/elsewhere"));
    w.runPass = [](const RunRequest&, OperationState&, RunObserver& sink) {
      sink.RunBegun(RunStage::Pass, flarnom::kProgressMaximum);
      sink.FolderListed();
      return RunResult{};
    };
    Click(w.FlatButton2);
    WaitForRunEnd();
    QCOMPARE(w.ProgressBar1->maximum(), flarnom::kProgressMaximum);
  }

  void theEndOfARunIsSummedUp() {
    Tfrmmain& w = Open();
    w.runPass = [](const RunRequest&, OperationState&, RunObserver&) {
      RunResult result;
      result.filesHandled = 120;
      result.failures.push_back(
          {flarnom::FileOperation::Copy, "/src/a.txt", flarnom::SystemReason(EACCES)});
      result.failures.push_back({flarnom::FileOperation::SkippedTarget, "/src/out",
                                 flarnom::Reason{flarnom::ReasonKind::TargetNotWalked}});
      return result;
    };
    StartPass(w);
    WaitForRunEnd();
    // Survey, then pass: the summary is the pass's.
    QVERIFY2(w.RunSummary->text().startsWith(QStringLiteral("改名完成：120 个文件，用时")),
             qPrintable(w.RunSummary->text()));
    QVERIFY(w.RunSummary->text().endsWith(QStringLiteral(" 秒")));
    QCOMPARE(w.FailuresButton->text(), QStringLiteral("1 项操作失败"));
    // The link follows the text on its line, inside the window.
    QCOMPARE(w.FailuresButton->y(), w.RunSummary->y());
    QVERIFY(w.FailuresButton->x() > w.RunSummary->geometry().right());
    QVERIFY(w.FailuresButton->geometry().right() < w.PreviewAllButton->x());  // clear of it

    w.edit1->setEditText(QStringLiteral("/other"));
    QTest::keyClick(w.edit1, Qt::Key_Return);
    WaitForRunEnd();
    QVERIFY2(w.RunSummary->text().startsWith(QStringLiteral("统计完成：2 个文件")),
             qPrintable(w.RunSummary->text()));
    QVERIFY(!w.FailuresButton->isVisible());

    w.runPass = [](const RunRequest&, OperationState&, RunObserver&) -> RunResult {
      throw std::runtime_error("disk on fire");
    };
    Click(w.FlatButton2);
    WaitForRunEnd();
    QVERIFY2(w.RunSummary->text().startsWith(QStringLiteral("因错误而中止：已处理 0 个文件")),
             qPrintable(w.RunSummary->text()));
    QCOMPARE(errors_, QStringList{QStringLiteral("disk on fire")});
  }

  void emptyBoxesAreNamedAndFocused() {
    struct Case {
      const char* what;
      QString source;
      QString target;
      bool format;
      QString error;
      const char* focus;
    };
    const Case cases[] = {
        {"no source, rename", QStringLiteral("  "), QStringLiteral("/out"), false,
         QStringLiteral("请填写源目录。"), "edit1"},
        {"no target, rename", QStringLiteral("/src"), QString(), false,
         QStringLiteral("请填写目标目录。"), "edit2"},
        {"no source, format", QString(), QStringLiteral("/out"), true,
         QStringLiteral("请填写源目录。"), "edit1"},
        {"no target, format", QStringLiteral("/src"), QStringLiteral(" \t"), true,
         QStringLiteral("请填写目标目录。"), "edit2"},
    };
    for (const Case& c : cases) {
      Tfrmmain& w = OpenAfresh();
      w.edit1->setEditText(c.source);
      w.edit2->setEditText(c.target);
      if (c.format) {
        Click(w.CheckBox3);
        w.cb1->setCurrentIndex(0);
      }
      // The start button of the mode, and 预览全部.
      for (QPushButton* button : {c.format ? static_cast<QPushButton*>(w.FlatButton4)
                                           : static_cast<QPushButton*>(w.FlatButton2),
                                  w.PreviewAllButton}) {
        errors_.clear();
        w.FlatButton1->setFocus();
        Click(button);
        WaitForRunEnd();
        QVERIFY2(log_->surveys == 0 && log_->passes == 0, c.what);  // not even a survey
        QCOMPARE(log_->previewsShown, 0);
        QCOMPARE(errors_, QStringList{c.error});
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focus));
      }
    }
    // Enter in an empty source box says so too.
    Tfrmmain& w = OpenAfresh();
    w.edit1->setEditText(QString());
    QTest::keyClick(w.edit1, Qt::Key_Return);
    QCOMPARE(errors_, QStringList{QStringLiteral("请填写源目录。")});
    // And a format pass without a format chosen, after its survey.
    w.edit1->setEditText(QStringLiteral("/src"));
    Click(w.CheckBox3);
    Click(w.FlatButton4);
    WaitForRunEnd();
    QCOMPARE(log_->passes, 0);
    QCOMPARE(errors_.last(), QStringLiteral("请先在列表中选择一种格式。"));
    QCOMPARE(QApplication::focusWidget(), w.cb1);
  }

  void aMissingSourceFolderIsNamedAndItsOldCountCleared() {
    const QString source = dir_.filePath(QStringLiteral("src"));
    MakeFiles(source, {"a.txt"});
    Tfrmmain& w = OpenWithRealRuns();
    SurveyTyped(source);
    QCOMPARE(w.Label3->text(), QStringLiteral("文件数:1"));

    const QString missing = dir_.filePath(QStringLiteral("gone"));
    const QString said = QStringLiteral("无法打开源目录“%1”：文件或文件夹不存在").arg(missing);
    SurveyTyped(missing);
    QCOMPARE(errors_, QStringList{said});
    QVERIFY(w.Label3->text().isEmpty());  // not the count of the folder before
    QCOMPARE(w.clb1->count(), 0);

    // The start button surveys the empty list first; it says so once and makes nothing.
    const QString target = dir_.filePath(QStringLiteral("out-of-nothing"));
    w.edit2->setEditText(target);
    w.FlatButton1->setFocus();
    Click(w.FlatButton2);
    WaitForRunEnd();
    QCOMPARE(errors_, (QStringList{said, said}));
    QCOMPARE(QApplication::focusWidget(), w.edit1);
    QVERIFY(!QFile::exists(target));

    // The full preview of a folder that went away after its survey: said once, nothing shown.
    const QString went = dir_.filePath(QStringLiteral("went-away"));
    MakeFiles(went, {"b.txt"});
    SurveyTyped(went);
    QVERIFY(QDir(went).removeRecursively());
    errors_.clear();
    Click(w.PreviewAllButton);
    WaitForRunEnd();
    QCOMPARE(errors_,
             QStringList{QStringLiteral("无法打开源目录“%1”：文件或文件夹不存在").arg(went)});
    QCOMPARE(log_->previewsShown, 0);
  }

  void pageTitleFormatOnAMixedFolder() {
    const QString source = dir_.filePath(QStringLiteral("pages"));
    const QString target = dir_.filePath(QStringLiteral("pages-out"));
    MakeFiles(source, {"b.jpg"});
    const auto page = [&source](const char* name, const char* content) {
      QFile file(source + u'/' + QString::fromUtf8(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    };
    page("a.htm", "<title>Alpha</title>");
    page("c.htm", "<p>nothing to name it by</p>");
    page("z.htm", "<title>Zed</title>");
    // A page that cannot be read: its content is the process's memory, which reads as an error.
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), source + QStringLiteral("/broken.htm")));
    Tfrmmain& w = OpenWithRealRuns();
    w.edit2->setEditText(target);
    w.edit1->setEditText(source);
    Click(w.CheckBox3);
    w.cb1->setCurrentIndex(9);  // 以网页标题为名 (its preview is cancelled)
    Click(w.FlatButton4);
    WaitForRunEnd();
    QVERIFY(errors_.isEmpty());  // the run went through: no box
    QStringList made = QDir(target).entryList(QDir::Files);
    for (QString& name : made) {
      if (name.startsWith(QStringLiteral("alpha")) || name.startsWith(QStringLiteral("zed"))) {
        name.remove(QRegularExpression(QStringLiteral("[0-9]")));  // the counter
      }
    }
    made.sort();
    QCOMPARE(made, (QStringList{QStringLiteral("alpha.htm"), QStringLiteral("b.jpg"),
                                QStringLiteral("c.htm"), QStringLiteral("zed.htm")}));
    // One failure, the unreadable page's, and the summary says what was done.
    QCOMPARE(w.lastFailures().size(), std::size_t(1));
    QVERIFY(w.lastFailures()[0].path.ends_with("broken.htm"));
    QCOMPARE(w.FailuresButton->text(), QStringLiteral("1 项操作失败"));
    flarnom::Codec codec;
    flarnom::FailuresDialog dialog(w.lastFailures(), codec, &w);
    QCOMPARE(dialog.table()->item(0, 2)->text(), QStringLiteral("无法读取：读写错误"));
    QVERIFY2(w.RunSummary->text().startsWith(QStringLiteral("改名完成：5 个文件")),
             qPrintable(w.RunSummary->text()));
  }

  void aNameTextThatCanNeverBeANameIsRefusedBeforeTheRun() {
    struct Case {
      QCheckBox* Tfrmmain::*group;  // the group that stays ticked
      QLineEdit* Tfrmmain::*edit;
      flarnom::GroupRadioButton* Tfrmmain::*button;
      QString text;
      QString named;
    };
    const Case cases[] = {
        {&Tfrmmain::CheckBox1, &Tfrmmain::Edit4, &Tfrmmain::RadioButton1,
         QStringLiteral("照片/2024"), QStringLiteral("“新文件名”框中有“/”")},
        {&Tfrmmain::CheckBox2, &Tfrmmain::Edit5, &Tfrmmain::RadioButton5, QStringLiteral("a/b"),
         QStringLiteral("“新扩展名”框中有“/”")},
        {&Tfrmmain::CheckBox1, &Tfrmmain::Edit8, &Tfrmmain::RadioButton7, QStringLiteral("/"),
         QStringLiteral("“文件名部分替换的新文字”框中有“/”")},
        {&Tfrmmain::CheckBox2, &Tfrmmain::Edit10, &Tfrmmain::RadioButton8, QStringLiteral("x/"),
         QStringLiteral("“扩展名部分替换的新文字”框中有“/”")},
    };
    for (const Case& c : cases) {
      Tfrmmain& w = OpenAfresh();
      // Only the case's group is ticked.
      Click(c.group == &Tfrmmain::CheckBox1 ? w.CheckBox2 : w.CheckBox1);
      Click(w.*c.button);
      (w.*c.edit)->setText(c.text);
      StartPass(w);
      WaitForRunEnd();
      QCOMPARE(log_->surveys + log_->passes, 0);
      QCOMPARE(errors_.size(), 1);
      QVERIFY2(errors_[0].startsWith(c.named), qPrintable(errors_[0]));
      QCOMPARE(QApplication::focusWidget(), w.*c.edit);
    }
    // The same text where the operation does not use it: the run starts.
    Tfrmmain& w = OpenAfresh();
    Click(w.CheckBox2);  // names only
    Click(w.RadioButton1);
    w.Edit5->setText(QStringLiteral("a/b"));
    StartPass(w);
    WaitForRunEnd();
    QCOMPARE(log_->passes, 1);
    QVERIFY(errors_.isEmpty());
  }

  void pathLabelsShowALongPathOnOneLine() {
    Tfrmmain& w = Open();
    const QString path = QStringLiteral(
        "/data/photos/2024/假期/第一天/上午/海边/很长的文件夹名字/"
        "文件014201_备份100000.jpg");
    w.runSurvey = [path](std::string_view, ExtensionList& list, RunObserver& sink) {
      list.Add(".jpg");
      const std::string shown = Internal(path);
      sink.FileFinished(FileEvent{1, shown});
      list.TickAll(true);
      return RunResult{1, {}, std::nullopt, false};
    };
    w.edit1->setEditText(QStringLiteral("/data"));
    QTest::keyClick(w.edit1, Qt::Key_Return);
    WaitForRunEnd();
    QCOMPARE(w.Label7->fullText(), path);
    QCOMPARE(w.Label7->toolTip(), path);
    const QString shown = w.Label7->text();
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));  // elided ...
    QVERIFY(shown.startsWith(QStringLiteral("/data")));          // ... in the middle:
    QVERIFY(shown.endsWith(QStringLiteral("备份100000.jpg")));   // its name stays whole
    const QFontMetrics metrics = w.Label7->fontMetrics();
    QVERIFY(metrics.horizontalAdvance(shown) <= w.Label7->contentsRect().width());
    QVERIFY(!w.Label7->wordWrap());
    QVERIFY(w.Label7->height() >= metrics.height());  // descenders of "_" and "p" inside
    QVERIFY(w.Label8->height() >= metrics.height());
  }

  void controlCharactersAreShownEscaped() {
    Tfrmmain& w = Open({".t\x1Bx", ".jpg"});
    w.runSurvey = [inner = w.runSurvey](std::string_view source, ExtensionList& list,
                                        RunObserver& sink) {
      RunResult result = inner(source, list, sink);
      sink.FolderLeft("/src/\x1B[31mred\n.txt");
      return result;
    };
    w.edit1->setEditText(QStringLiteral("/src"));
    w.edit2->setEditText(QStringLiteral("/out"));
    QTest::keyClick(w.edit1, Qt::Key_Return);
    WaitForRunEnd();
    QCOMPARE(w.clb1->item(0)->text(), QStringLiteral(".t\\x1Bx"));
    QCOMPARE(w.Label7->text(), QStringLiteral("/src/\\x1B[31mred\\x0A.txt"));
    // The pass gets the entry's real key, with its tick.
    w.clb1->item(1)->setCheckState(Qt::Unchecked);
    Click(w.FlatButton2);
    WaitForRunEnd();
    QCOMPARE(log_->passList.size(), std::size_t(2));
    QCOMPARE(log_->passList[0].text, std::string(".t\x1Bx"));
    QVERIFY(log_->passList[0].ticked && !log_->passList[1].ticked);
  }

  void aDroppedFolderIsTakenLikeATypedOne() {
    const QString folder = dir_.filePath(QStringLiteral("拖来的"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = dir_.filePath(QStringLiteral("a.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    Tfrmmain& w = Open();
    const auto drop = [](QComboBox* box, const QList<QUrl>& urls) {
      QMimeData data;
      data.setUrls(urls);
      QWidget* target = box->lineEdit();
      const QPoint at = target->rect().center();
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &enter);
      if (!enter.isAccepted()) return false;
      QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &dropped);
      return dropped.isAccepted();
    };
    w.edit1->setEditText(QStringLiteral("/before"));
    // A file, two folders, a remote folder: refused, the box keeps its text.
    QVERIFY(!drop(w.edit1, {QUrl::fromLocalFile(file)}));
    QVERIFY(!drop(w.edit1, {QUrl::fromLocalFile(folder), QUrl::fromLocalFile(dir_.path())}));
    QVERIFY(!drop(w.edit1, {QUrl(QStringLiteral("sftp://host/folder"))}));
    QCOMPARE(w.edit1->currentText(), QStringLiteral("/before"));
    QCOMPARE(log_->surveys, 0);

    QVERIFY(drop(w.edit1, {QUrl::fromLocalFile(folder)}));
    WaitForRunEnd();
    QCOMPARE(w.edit1->currentText(), folder);
    QCOMPARE(log_->surveys, 1);  // surveyed, as Enter does
    QCOMPARE(log_->surveySource, Internal(folder));
    QVERIFY(drop(w.edit2, {QUrl::fromLocalFile(folder)}));
    QCOMPARE(w.edit2->currentText(), folder);
    QCOMPARE(log_->surveys, 1);
    QCOMPARE(w.edit1->count() + w.edit2->count(), 0);  // histories untouched
  }

  void choicesAreKeptAcrossARestart() {
    const QString source = QStringLiteral("/pics");
    {
      Tfrmmain& w = Open({".jpg", ".png", ".txt"});
      w.edit1->setEditText(source);
      QTest::keyClick(w.edit1, Qt::Key_Return);
      WaitForRunEnd();
      w.clb1->item(1)->setCheckState(Qt::Unchecked);  // .png
      w.Edit4->setText(QStringLiteral(" 新名 "));
      w.Edit5->setText(QString());
      w.Edit7->setText(QStringLiteral("\"a\""));
      w.Edit8->setText(QStringLiteral("b'"));
      w.Edit9->setText(QStringLiteral(".e"));
      w.Edit10->setText(QStringLiteral(".f"));
      w.se1->setValue(7);
      Click(w.CheckBox3);
      w.chooseOpenFile = [](QFileDialog&) { return QString(); };
      w.cb1->setCurrentIndex(9);  // the page title: its preview asks for a page
      w.move(40, 50);
      w_.reset();
    }
    int pagesAsked = 0;
    Tfrmmain& w = Open({".jpg", ".png", ".txt"});
    w.chooseOpenFile = [&pagesAsked](QFileDialog&) {
      ++pagesAsked;
      return QString();
    };
    QCOMPARE(w.Edit4->text(), QStringLiteral(" 新名 "));
    QCOMPARE(w.Edit5->text(), QString());
    QCOMPARE(w.Edit7->text(), QStringLiteral("\"a\""));
    QCOMPARE(w.Edit8->text(), QStringLiteral("b'"));
    QCOMPARE(w.Edit9->text(), QStringLiteral(".e"));
    QCOMPARE(w.Edit10->text(), QStringLiteral(".f"));
    QCOMPARE(w.se1->value(), 7);
    QVERIFY(w.CheckBox3->isChecked());
    QCOMPARE(w.cb1->currentIndex(), 9);
    QCOMPARE(pagesAsked, 0);  // chosen again without its dialog
    QCOMPARE(w.Edit3->text(), kSample);
    QCOMPARE(w.pos(), QPoint(40, 50));
    // The unticked extension comes back for the same folder's survey.
    w.edit1->setEditText(source);
    QTest::keyClick(w.edit1, Qt::Key_Return);
    WaitForRunEnd();
    QCOMPARE(w.clb1->item(0)->checkState(), Qt::Checked);
    QCOMPARE(w.clb1->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(w.clb1->item(2)->checkState(), Qt::Checked);
    w_.reset();

    // The specified keys keep their form; the new ones are in a section of their own.
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY(saved.contains("[xuanxiang]\r\nchkbox1=0\r\nchkbox2=0\r\nchkbox3=1\r\n"));
    QVERIFY(saved.contains("[flarnom]\r\n"));
    QVERIFY(saved.indexOf("[flarnom]") > saved.indexOf("[zifu]"));

    // A settings file from before, and a position off every screen: the start values.
    WriteSettings("[lastpath]\r\nyuan=/x\r\n[flarnom]\r\nleft=30000\r\ntop=30000\r\n");
    Tfrmmain& fresh = Open();
    QCOMPARE(fresh.Edit4->text(), QStringLiteral("txt"));
    QCOMPARE(fresh.se1->value(), 1);
    QCOMPARE(fresh.cb1->currentIndex(), -1);
    QCOMPARE(fresh.pos(), QPoint(185, 102));
  }

  void inputsLookInactiveDuringARun() {
    Tfrmmain& w = Open();
    auto gate = std::make_shared<Gate>();
    w.runSurvey = [gate](std::string_view, ExtensionList&, RunObserver&) {
      gate->Wait();
      return RunResult{};
    };
    Click(w.CheckBox2);  // its group's radio buttons are off before the run
    QVERIFY(!w.RadioButton4->isEnabled());
    w.edit1->setFocus();
    w.edit1->setEditText(QStringLiteral("/src"));
    QTest::keyClick(w.edit1, Qt::Key_Return);
    QVERIFY(w.IsRunning());
    for (QWidget* input : {static_cast<QWidget*>(w.edit1), static_cast<QWidget*>(w.edit2),
                           static_cast<QWidget*>(w.clb1), static_cast<QWidget*>(w.Edit4),
                           static_cast<QWidget*>(w.se1), static_cast<QWidget*>(w.CheckBox3),
                           static_cast<QWidget*>(w.RadioButton1)}) {
      QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
    }
    gate->Open();
    WaitForRunEnd();
    QVERIFY(w.edit1->isEnabled() && w.Edit4->isEnabled() && w.RadioButton1->isEnabled());
    QVERIFY(!w.RadioButton4->isEnabled());  // as it was
    QCOMPARE(QApplication::focusWidget(), w.edit1);
  }

  // A run whose target is its source renames the files themselves: the full
  // preview says so, and the window asks once before such a pass; a "no" does nothing.
  void aRunInPlaceIsSaidAndAskedFirst() {
    const QString kInPlace =
        QStringLiteral("目标目录就是源目录：将直接改名原文件，可以撤销。继续？");
    struct Case {
      const char* what;
      bool fromPreview;
      bool yes;
    };
    const Case cases[] = {
        {"preview, no", true, false},
        {"preview, yes", true, true},
        {"start button, no", false, false},
        {"start button, yes", false, true},
    };
    for (const Case& c : cases) {
      const QString folder = dir_.filePath(QStringLiteral("原地/") + QString::fromLatin1(c.what));
      MakeFiles(folder, {"a.txt", "b.txt"});
      Tfrmmain& w = OpenWithRealRuns(/*afresh=*/true);
      log_->previewResult = QDialog::Accepted;
      answer_ = c.yes;
      w.edit1->setEditText(folder);
      w.edit2->setEditText(folder + u'/');  // the same folder, written otherwise
      Click(w.CheckBox2);                   // the name only
      Click(w.RadioButton1);
      w.Edit4->setText(QStringLiteral("n"));
      Click(c.fromPreview ? static_cast<QAbstractButton*>(w.PreviewAllButton)
                          : static_cast<QAbstractButton*>(w.FlatButton2));
      WaitForRunEnd();
      QCOMPARE(questions_, QStringList{kInPlace});
      if (c.fromPreview) {
        QCOMPARE(log_->previewsShown, 1);
        QCOMPARE(log_->previewRows.size(), std::size_t{2});
        for (const QStringList& row : log_->previewRows) {
          QCOMPARE(row[2], QStringLiteral("将直接改名原文件"));
        }
      }
      const QStringList expected =
          c.yes ? QStringList{QStringLiteral("n1.txt"), QStringLiteral("n2.txt")}
                : QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
      QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    }
    // Into another folder nothing of the kind is asked or said.
    const QString source = dir_.filePath(QStringLiteral("复制/源"));
    MakeFiles(source, {"a.txt"});
    Tfrmmain& w = OpenWithRealRuns(/*afresh=*/true);
    log_->previewResult = QDialog::Accepted;
    w.edit1->setEditText(source);
    w.edit2->setEditText(dir_.filePath(QStringLiteral("复制/目标")));
    Click(w.PreviewAllButton);
    WaitForRunEnd();
    QVERIFY(questions_.isEmpty());
    QCOMPARE(log_->previewRows.at(0).at(2), QStringLiteral("将复制并改名"));
    QVERIFY(QFile::exists(source + QStringLiteral("/a.txt")));
  }

  // The preview shows the name the run's first file gets, after whatever
  // control changed: each case ends with a real run of a file of the
  // sample's name, whose new name must be the one shown.
  void thePreviewIsTheNameTheRunGives() {
    using Step = std::function<void(Tfrmmain&)>;
    struct Case {
      const char* what;
      Step change;
    };
    const Case cases[] = {
        {"the extension unticked after its change",
         [](Tfrmmain& w) {
           Click(w.RadioButton4);  // the whole extension replaced
           Click(w.CheckBox2);
         }},
        {"the extension ticked again",
         [](Tfrmmain& w) {
           Click(w.RadioButton4);
           Click(w.CheckBox2);
           Click(w.CheckBox2);
         }},
        {"a step of 7, then a radio button",
         [](Tfrmmain& w) {
           w.se1->setValue(7);
           Click(w.RadioButton3);
         }},
        {"the name unticked", [](Tfrmmain& w) { Click(w.CheckBox1); }},
        {"a format chosen",
         [](Tfrmmain& w) {
           w.se1->setValue(4);
           Click(w.CheckBox3);
           w.cb1->setCurrentIndex(1);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
      const QString source = dir_.filePath(QStringLiteral("样本%1/源").arg(n));
      const QString target = dir_.filePath(QStringLiteral("样本%1/目标").arg(n++));
      MakeFiles(source, {"hi,您好I am Zorvik.Net"});
      Tfrmmain& w = OpenWithRealRuns(/*afresh=*/true);
      w.edit1->setEditText(source);
      w.edit2->setEditText(target);
      c.change(w);
      const QString shown = w.Edit3->text();
      Click(w.CheckBox3->isChecked() ? static_cast<QAbstractButton*>(w.FlatButton4)
                                     : static_cast<QAbstractButton*>(w.FlatButton2));
      WaitForRunEnd();
      QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{shown});
      QVERIFY2(errors_.isEmpty(), c.what);
    }
  }

  // What the user typed in a folder box stays as typed: the history offers a
  // longer folder in a list, taken only when picked from it.
  void aTypedFolderIsNotCompletedFromTheHistory() {
    Tfrmmain& w = Open();
    w.AppendTargetHistory("/data/dst/out");
    w.edit1->setEditText(QStringLiteral("/src"));
    w.edit2->setEditText(QString());
    w.edit2->setFocus();
    QTest::keyClicks(w.edit2, QStringLiteral("/data/dst"));
    QCOMPARE(w.edit2->currentText(), QStringLiteral("/data/dst"));
    QVERIFY(w.edit2->lineEdit()->selectedText().isEmpty());
    QCompleter* completer = w.edit2->completer();
    QTRY_VERIFY(completer->popup()->isVisible());
    QCOMPARE(completer->currentCompletion(), QStringLiteral("/data/dst/out"));
    QTest::keyClick(completer->popup(), Qt::Key_Escape);
    QCOMPARE(w.edit2->currentText(), QStringLiteral("/data/dst"));

    log_->previewResult = QDialog::Accepted;
    Click(w.PreviewAllButton);
    QTRY_COMPARE(log_->passes, 1);
    WaitForRunEnd();
    QCOMPARE(log_->passTarget, std::string("/data/dst"));
    // The typed folders the run used are in the histories now, once.
    QCOMPARE(w.edit2->findText(QStringLiteral("/data/dst")), 1);
    QCOMPARE(w.edit1->findText(QStringLiteral("/src")), 0);
    Click(w.FlatButton2);
    WaitForRunEnd();
    QCOMPARE(w.edit1->count() + w.edit2->count(), 3);

    // Picked from the list, the entry is taken.
    w.edit2->setEditText(QString());
    w.edit2->setFocus();
    QTest::keyClicks(w.edit2, QStringLiteral("/data/dst/"));
    QTRY_VERIFY(completer->popup()->isVisible());
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QCOMPARE(w.edit2->currentText(), QStringLiteral("/data/dst/out"));
  }

  // The labels and texts after a run say what is so: a plan's failures are
  // foreseen, a plan names no target file, a target without files of the
  // source's names has none "renamed", and a cancelled picker leaves no count.
  void labelsSayOnlyWhatIsSo() {
    const QString source = dir_.filePath(QStringLiteral("说明/源"));
    const QString target = dir_.filePath(QStringLiteral("说明/目标"));
    MakeFiles(source, {"a.txt", "b.jpg"});
    Tfrmmain& w = OpenWithRealRuns();
    w.edit1->setEditText(source);
    w.edit2->setEditText(target);
    Click(w.PreviewAllButton);
    WaitForRunEnd();
    QVERIFY2(!log_->previewCounts.contains(QStringLiteral("目标中已有的文件")),
             qPrintable(log_->previewCounts));
    QVERIFY(w.Label8->fullText().isEmpty());  // nothing was written
    MakeFiles(target, {"b.jpg"});
    w.PreviewAllAction->trigger();
    WaitForRunEnd();
    QVERIFY2(log_->previewCounts.contains(QStringLiteral("目标中已有的文件将被改名 1，")),
             qPrintable(log_->previewCounts));

    w.runPlan = [](const RunRequest&, OperationState&, RunObserver&) {
      RunResult result;
      for (const char* path : {"/src/a.txt", "/src/b.txt"}) {
        result.failures.push_back(
            {flarnom::FileOperation::Copy, path, flarnom::SystemReason(EACCES)});
      }
      return result;
    };
    Click(w.PreviewAllButton);
    WaitForRunEnd();
    QCOMPARE(w.FailuresButton->text(), QStringLiteral("预计 2 项会失败"));

    SurveyTyped(source);
    QCOMPARE(w.Label3->text(), QStringLiteral("文件数:2"));
    w.FlatButton1->click();  // cancelled
    QVERIFY(w.Label3->text().isEmpty());
    QVERIFY(!w.RunSummary->isVisible());
  }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_uitest.moc"
