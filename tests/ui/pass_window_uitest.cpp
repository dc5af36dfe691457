// Passes in the real window on the offscreen platform, with their journals:
// the extension list's 无扩展名 tick, what the window says of a run against
// what flarnom-cli says of the same run, and 继续上次 after 停止.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

#include "core/run_observer.h"
#include "platform/codec.h"
#include "tree_files.h"
#include "ui/failures_dialog.h"
#include "ui/flat_button.h"
#include "ui/group_radio_button.h"
#include "ui/main_window.h"
#include "ui/path_label.h"

using flarnom::Tfrmmain;

namespace {

// Stops the pass once `files` files have been handled.
class StopAfter : public flarnom::RunObserver {
 public:
  explicit StopAfter(int files) : left_(files) {}
  void FileFinished(const flarnom::FileEvent& event) override {
    if (event.count != 0 && left_ > 0) --left_;
  }
  bool StopRequested() override { return left_ == 0; }

 private:
  int left_;
};

}  // namespace

class PassWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString source_, target_;
  std::unique_ptr<Tfrmmain> w_;

  Tfrmmain& Open() {
    w_ = std::make_unique<Tfrmmain>(dir_.filePath(QStringLiteral("flarnom.ini")));
    w_->showError = [](const QString& text) { QFAIL(qPrintable(text)); };
    w_->askQuestion = [](const QString&) { return true; };
    w_->askAboutProblems = [](int) { return Tfrmmain::ProblemChoice::GoOn; };
    w_->showUndoReport = [](const QString&) {};
    w_->show();
    return *w_;
  }

  // Names replaced by "n" and the counter, from the controls.
  void RenameToN(Tfrmmain& w, const QString& target) {
    w.edit1->setEditText(source_);
    w.edit2->setEditText(target);
    w.CheckBox1->setChecked(true);
    w.CheckBox2->setChecked(false);
    w.CheckBox3->setChecked(false);
    w.RadioButton1->setChecked(true);
    w.Edit4->setText(QStringLiteral("n"));
  }

  void Start(Tfrmmain& w) {
    QTest::mouseClick(w.FlatButton2, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning(), 20000);
  }

  // flarnom-cli run --output json of the same request; its JSON lines.
  QList<QJsonObject> CliRun(const QStringList& options, const QString& target) {
    QProcess cli;
    QStringList args = {QStringLiteral("run"), QStringLiteral("--output"), QStringLiteral("json")};
    args << options << source_ << target;
    cli.start(QStringLiteral(FLARNOM_CLI_PATH), args);
    if (!cli.waitForFinished(60000)) return {};
    QList<QJsonObject> lines;
    for (const QByteArray& line : cli.readAllStandardOutput().split('\n')) {
      if (!line.isEmpty()) lines << QJsonDocument::fromJson(line).object();
    }
    return lines;
  }

 private slots:
  void init() {
    qputenv("XDG_STATE_HOME", dir_.filePath(QStringLiteral("state")).toUtf8());
    QDir(dir_.filePath(QStringLiteral("state"))).removeRecursively();
    source_ = dir_.filePath(QStringLiteral("源"));
    target_ = dir_.filePath(QStringLiteral("out"));
    QDir(source_).removeRecursively();
    QDir(target_).removeRecursively();
    // The unticks a window keeps for a source folder are not the next case's.
    w_.reset();
    QFile::remove(dir_.filePath(QStringLiteral("flarnom.ini")));
  }

  // Unticking 无扩展名 leaves out the files without an extension, in every folder.
  void noExtensionEntryUntickedLeavesThoseFilesOut() {
    MakeTree(source_, {{QStringLiteral("a.txt"), "A"},
                       {QStringLiteral("README"), "R"},
                       {QStringLiteral("sub/Makefile"), "M"},
                       {QStringLiteral("sub/b.txt"), "B"}});
    Tfrmmain& w = Open();
    RenameToN(w, target_);
    w.edit1->setEditText(source_);
    QTest::keyClick(w.edit1, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning() && w.clb1->count() == 2, 20000);
    const auto entries = w.clb1->findItems(QStringLiteral("无扩展名"), Qt::MatchExactly);
    QCOMPARE(entries.size(), 1);
    entries[0]->setCheckState(Qt::Unchecked);
    Start(w);
    QCOMPARE(TreeOf(target_), (Tree{{QStringLiteral("n1.txt"), "A"},
                                    {QStringLiteral("sub/"), {}},
                                    {QStringLiteral("sub/n2.txt"), "B"}}));
    QVERIFY2(w.RunSummary->text().startsWith(QStringLiteral("改名完成：2 个文件")),
             qPrintable(w.RunSummary->text()));
  }

  // The summary, the failures link and the failures table say what
  // flarnom-cli says of the same run, and the targets are the same: names
  // taken, a file of the target in a copy's place, files without an extension.
  void summaryAndFailuresAgreeWithTheCommandLine() {
    MakeTree(source_, {{QStringLiteral("a.txt"), "A"},
                       {QStringLiteral("b.jpg"), "B"},
                       {QStringLiteral("README"), "R"},
                       {QStringLiteral("sub/c.txt"), "C"},
                       {QStringLiteral("sub/Makefile"), "M"}});
    const std::map<QString, QByteArray> taken = {{QStringLiteral("n1.txt"), "t1"},
                                                 {QStringLiteral("b.jpg"), "tb"},
                                                 {QStringLiteral("sub/c.txt"), "tc"}};
    const QString cliTarget = dir_.filePath(QStringLiteral("cli"));
    MakeTree(target_, taken);
    MakeTree(cliTarget, taken);
    const QList<QJsonObject> lines =
        CliRun({QStringLiteral("--name-mode"), QStringLiteral("replace"), QStringLiteral("--name"),
                QStringLiteral("n")},
               cliTarget);
    QVERIFY(!lines.isEmpty());
    const QJsonObject summary = lines.back()[QStringLiteral("summary")].toObject();
    QSet<QString> failedSources;
    for (const QJsonObject& line : lines) {
      if (line.contains(QStringLiteral("reason"))) {
        failedSources << line[QStringLiteral("source")].toString();
      }
    }
    QVERIFY(failedSources.size() >= 2);  // b.jpg and sub/c.txt stand in for their copies

    Tfrmmain& w = Open();
    RenameToN(w, target_);
    Start(w);
    QCOMPARE(TreeOf(target_), TreeOf(cliTarget));
    const int handled = summary[QStringLiteral("files_handled")].toInt();
    QVERIFY2(w.RunSummary->text().startsWith(QStringLiteral("改名完成：%1 个文件").arg(handled)),
             qPrintable(w.RunSummary->text()));
    QVERIFY(w.FailuresButton->isVisible());
    QCOMPARE(w.FailuresButton->text(),
             QStringLiteral("%1 项操作失败").arg(summary[QStringLiteral("failures")].toInt()));
    flarnom::Codec codec;
    flarnom::FailuresDialog dialog(w.lastFailures(), codec, &w);
    QSet<QString> shownSources;
    for (int row = 0; row < dialog.table()->rowCount(); ++row) {
      const QString path = dialog.table()->item(row, 0)->text();
      shownSources << path;
      // Each says what became of the file there, by its name in the target.
      const QString reason = dialog.table()->item(row, 2)->text();
      const QRegularExpressionMatch renamedTo =
          QRegularExpression(QStringLiteral("改名为“(.*)”")).match(reason);
      QVERIFY2(renamedTo.hasMatch(), qPrintable(reason));
      const QString folder = QFileInfo(QDir(source_).relativeFilePath(path)).path();
      QVERIFY2(QFile::exists(target_ + u'/' + folder + u'/' + renamedTo.captured(1)),
               qPrintable(reason));
    }
    QCOMPARE(shownSources, failedSources);
  }

  // 停止 after some files, then 继续上次: the target ends as a pass never
  // stopped leaves it, and the button is there only while it can go on.
  void stoppedPassGoesOnWhereItStopped() {
    MakeTree(source_, {{QStringLiteral("a.txt"), "A"},
                       {QStringLiteral("b.jpg"), "B"},
                       {QStringLiteral("README"), "R"},
                       {QStringLiteral("c.txt"), "C"},
                       {QStringLiteral("sub/d.txt"), "D"},
                       {QStringLiteral("sub/deeper/e.txt"), "E"},
                       {QStringLiteral("new/n2.txt"), "F"}});
    const std::map<QString, QByteArray> taken = {{QStringLiteral("n1.txt"), "t1"},
                                                 {QStringLiteral("b.jpg"), "tb"}};
    const QString reference = dir_.filePath(QStringLiteral("reference"));
    Tfrmmain& w = Open();
    MakeTree(reference, taken);
    RenameToN(w, reference);
    Start(w);
    QVERIFY(!w.ResumeButton->isEnabled());  // nothing stopped
    const Tree expected = TreeOf(reference);

    const auto realPass = w.runPass;
    for (const int stopAfter : {1, 4}) {
      QDir(target_).removeRecursively();
      MakeTree(target_, taken);
      w.runPass = [realPass, stopAfter](const flarnom::RunRequest& request,
                                        flarnom::OperationState& state,
                                        flarnom::RunObserver& observer) {
        StopAfter stop(stopAfter);
        flarnom::TwoObservers both(observer, stop);
        return realPass(request, state, both);
      };
      RenameToN(w, target_);
      Start(w);
      QVERIFY2(w.RunSummary->text().startsWith(
                   QStringLiteral("已停止：已处理 %1 个文件").arg(stopAfter)),
               qPrintable(w.RunSummary->text()));
      QVERIFY(w.ResumeButton->isEnabled());
      // Whatever the controls say now, it goes on with the stopped pass's request.
      w.Edit4->setText(QStringLiteral("other"));
      w.runPass = realPass;
      QTest::mouseClick(w.ResumeButton, Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning(), 20000);
      QCOMPARE(TreeOf(target_), expected);
      QVERIFY(!w.ResumeButton->isEnabled());
    }

    // An undo since the stop ends what there was to go on from.
    QDir(target_).removeRecursively();
    MakeTree(target_, taken);
    w.runPass = [realPass](const flarnom::RunRequest& request, flarnom::OperationState& state,
                           flarnom::RunObserver& observer) {
      StopAfter stop(2);
      flarnom::TwoObservers both(observer, stop);
      return realPass(request, state, both);
    };
    RenameToN(w, target_);
    Start(w);
    QVERIFY(w.ResumeButton->isEnabled());
    QTest::mouseClick(w.UndoButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning(), 20000);
    QVERIFY(!w.ResumeButton->isEnabled());
  }
};

QTEST_MAIN(PassWindowTest)
#include "pass_window_uitest.moc"
