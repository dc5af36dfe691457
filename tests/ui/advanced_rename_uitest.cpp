// The 高级改名 dialog in the real window on the offscreen platform: steps
// made with its controls, its live preview against flarnom-cli's dry run of
// the same request, a run started from it, presets, the steps kept over a
// restart, and typing that never waits for the preview's walk.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "core/run_observer.h"
#include "core/step_text.h"
#include "platform/codec.h"
#include "tree_files.h"
#include "ui/advanced_rename_dialog.h"
#include "ui/flat_button.h"
#include "ui/main_window.h"
#include "ui/plan_table_model.h"
#include "ui/step_panel.h"

using flarnom::AdvancedRenameDialog;
using flarnom::StepKind;
using flarnom::StepList;
using flarnom::Tfrmmain;

namespace {

// The steps of `texts` (the --rule text form), numbered as `numbering` says.
StepList Steps(const QStringList& texts, flarnom::Numbering numbering = {}) {
  flarnom::Codec codec;
  StepList list;
  for (const QString& text : texts) {
    std::string error;
    auto step = flarnom::ParseStepText(*codec.Utf8ToInternal(text.toStdString()), error);
    if (!step) qFatal("%s: %s", qPrintable(text), error.c_str());
    list.steps.push_back(*step);
  }
  list.numbering = numbering;
  return list;
}

QAction* AddAction(AdvancedRenameDialog& dialog, StepKind kind) {
  for (QAction* action : dialog.addMenu->actions()) {
    if (action->data().toInt() == static_cast<int>(kind)) return action;
  }
  return nullptr;
}

// The preview of the steps shown is done and may be run.
bool PreviewReady(AdvancedRenameDialog& dialog) {
  return !dialog.preview().busy() && dialog.startButton->isEnabled();
}

const char* StateName(flarnom::FileOutcome outcome) {
  switch (outcome) {
    case flarnom::FileOutcome::Renamed: return "renamed";
    case flarnom::FileOutcome::CounterAdded: return "counter_added";
    case flarnom::FileOutcome::ExistingRenamed: return "existing_renamed";
    case flarnom::FileOutcome::Failed: return "failed";
    case flarnom::FileOutcome::LeftOut: return "left_out";
  }
  return "";
}

// Holds each plan until it is opened: by the test, or by a thread of its
// own after a long while, which an edit that waited for the plan would need.
class Gate {
 public:
  Gate()
      : opener_([this] {
          for (int waited = 0; waited < 1500 && !open; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          if (!open.exchange(true)) openedByThread = true;
        }) {}
  ~Gate() {
    open = true;
    opener_.join();
  }
  void Wait(flarnom::RunObserver& observer) {
    const int n = ++entered;
    while (!open) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (n == 1) firstAskedToStop = observer.StopRequested();
  }
  std::atomic<bool> open{false};
  std::atomic<bool> openedByThread{false};
  std::atomic<int> entered{0};
  std::atomic<bool> firstAskedToStop{false};

 private:
  std::thread opener_;
};

}  // namespace

class AdvancedRenameTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString source_, target_, presets_;
  std::unique_ptr<Tfrmmain> w_;

  Tfrmmain& Open() {
    w_ = std::make_unique<Tfrmmain>(dir_.filePath(QStringLiteral("flarnom.ini")));
    w_->showError = [](const QString& text) { QFAIL(qPrintable(text)); };
    w_->askQuestion = [](const QString&) { return true; };
    w_->askAboutProblems = [](int) { return Tfrmmain::ProblemChoice::GoOn; };
    w_->showUndoReport = [](const QString&) {};
    w_->show();
    w_->edit1->setEditText(source_);
    w_->edit2->setEditText(target_);
    return *w_;
  }

  // Opens the dialog and hands it to `use`, whose answer closes it.
  void WithDialog(Tfrmmain& w, std::function<int(AdvancedRenameDialog&)> use) {
    bool used = false;
    w.execAdvanced = [&](AdvancedRenameDialog& dialog) {
      used = true;
      dialog.preview().SetDelay(0);
      dialog.show();
      return use(dialog);
    };
    QTest::mouseClick(w.AdvancedButton, Qt::LeftButton);
    QVERIFY(used);
  }

  // flarnom-cli run --dry-run --output json with `options`; its file lines.
  QList<QJsonObject> CliDryRun(const QStringList& options) {
    QProcess cli;
    QStringList args = {QStringLiteral("run"), QStringLiteral("--dry-run"),
                        QStringLiteral("--output"), QStringLiteral("json")};
    args << options << source_ << target_;
    cli.start(QStringLiteral(FLARNOM_CLI_PATH), args);
    if (!cli.waitForFinished(60000)) return {};
    QList<QJsonObject> lines;
    for (const QByteArray& line : cli.readAllStandardOutput().split('\n')) {
      const QJsonObject object = QJsonDocument::fromJson(line).object();
      if (object.contains(QStringLiteral("source"))) lines << object;
    }
    return lines;
  }

  // The dialog's table shows the command line's `lines`: each file's source and target.
  void ShowsSourcesAndTargets(AdvancedRenameDialog& d, const QList<QJsonObject>& lines) {
    const auto* model = d.table->model();
    QCOMPARE(model->rowCount(), lines.size());
    for (int row = 0; row < lines.size(); ++row) {
      const QJsonObject& line = lines[row];
      const QModelIndex source = model->index(row, flarnom::PlanTableModel::SourceColumn);
      const QModelIndex target = model->index(row, flarnom::PlanTableModel::NewNameColumn);
      QCOMPARE(model->data(source, Qt::ToolTipRole).toString(),
               line[QStringLiteral("source")].toString());
      QCOMPARE(model->data(target, Qt::ToolTipRole).toString(),
               line[QStringLiteral("target")].toString());
    }
  }

 private slots:
  void init() {
    qputenv("XDG_STATE_HOME", dir_.filePath(QStringLiteral("state")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    presets_ = dir_.filePath(QStringLiteral("config/flarnom/presets"));
    for (const char* folder : {"state", "config", "源", "源2", "out"}) {
      QDir(dir_.filePath(QString::fromUtf8(folder))).removeRecursively();
    }
    source_ = dir_.filePath(QStringLiteral("源"));
    target_ = dir_.filePath(QStringLiteral("out"));
    w_.reset();
    QFile::remove(dir_.filePath(QStringLiteral("flarnom.ini")));
    MakeTree(source_, {{QStringLiteral("IMG_0012.JPG"), "1"},
                       {QStringLiteral("img_9.jpg"), "2"},
                       {QStringLiteral("旅行 笔记.txt"), "3"},
                       {QStringLiteral("sub/IMG_0100.jpg"), "4"},
                       {QStringLiteral("sub/readme"), "5"}});
  }

  // Steps made with the dialog's controls: the add menu, the panel's fields,
  // the field menu, reordering by key and removing; a regular expression that
  // cannot run is said in its panel and holds 开始改名 back until it is right.
  void stepsAreMadeWithTheControls() {
    Tfrmmain& w = Open();
    WithDialog(w, [&](AdvancedRenameDialog& d) {
      [&] {
        AddAction(d, StepKind::Template)->trigger();
        d.panel->templateEdit->clear();
        d.panel->templateEdit->insert(QStringLiteral("照片_"));  // as an input method gives it
        QAction* number = nullptr;
        for (QAction* action : d.panel->fieldMenu->actions()) {
          if (action->data().toString() == QStringLiteral("{n:03}")) number = action;
        }
        number->trigger();
        AddAction(d, StepKind::Regex)->trigger();
        d.panel->patternEdit->insert(QStringLiteral("(照片"));
        QVERIFY(d.panel->errorLabel->isVisibleTo(d.panel));
        QVERIFY2(d.panel->errorLabel->text().startsWith(QStringLiteral("正则表达式有误")),
                 qPrintable(d.panel->errorLabel->text()));
        QVERIFY(!d.startButton->isEnabled());
        QVERIFY(d.stepList->item(1)->text().startsWith(QStringLiteral("⚠")));
        QTest::keyClicks(d.panel->patternEdit, QStringLiteral(")_"));
        QTest::keyClicks(d.panel->replacementEdit, QStringLiteral("$1-"));
        d.panel->ignoreCaseBox->setChecked(true);
        QVERIFY(!d.panel->errorLabel->isVisibleTo(d.panel));
        AddAction(d, StepKind::Insert)->trigger();
        d.panel->insertWhereBox->setCurrentIndex(1);  // 从结尾数
        QTest::keyClicks(d.panel->insertTextEdit, QStringLiteral("!"));
        d.panel->scopeBox->setCurrentIndex(1);  // 扩展名
        // The insert up before the regex, by key; then the regex removed.
        d.stepList->setFocus();
        QTest::keyClick(d.stepList, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(d.stepList->currentRow(), 1);
        d.stepList->setCurrentRow(2);
        QTest::keyClick(d.stepList, Qt::Key_Delete);
        d.orderBox->setCurrentIndex(1);  // 自然顺序
        d.directionBox->setCurrentIndex(1);
        d.startBox->setValue(5);
        flarnom::Numbering numbering;
        numbering.order = flarnom::OrderKey::Natural;
        numbering.descending = true;
        numbering.start = 5;
        const StepList expected = Steps(
            {QStringLiteral("template/照片_{n:03}"), QStringLiteral("insert/-0/!/e")}, numbering);
        QCOMPARE(d.Steps(), expected);
        QTRY_VERIFY_WITH_TIMEOUT(PreviewReady(d), 20000);
      }();
      return int(QDialog::Rejected);
    });
    QCOMPARE(w.advancedSteps().steps.size(), std::size_t{2});
    QVERIFY(TreeOf(target_).empty());  // closed: nothing run
  }

  // The live preview is the dry run of the command line with the same steps:
  // file by file, source, new name and state.
  void previewIsTheCommandLinesDryRun_data() {
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<QStringList>("numbering");  // the command line's numbering options
    QTest::newRow("template with numbers in natural order")
        << QStringList{QStringLiteral("template/{name}_{n:03}")}
        << QStringList{QStringLiteral("--order"), QStringLiteral("natural")};
    QTest::newRow("numbers per folder, descending from 10 by 5")
        << QStringList{QStringLiteral("template/{parent}-{n}/a")}
        << QStringList{QStringLiteral("--order"),
                       QStringLiteral("size"),
                       QStringLiteral("--descending"),
                       QStringLiteral("--number-start"),
                       QStringLiteral("10"),
                       QStringLiteral("--number-step"),
                       QStringLiteral("5"),
                       QStringLiteral("--number-per-folder")};
    QTest::newRow("regex ignoring case, then an insert")
        << QStringList{QStringLiteral("regex/img_(\\d+)/照片$1/i"),
                       QStringLiteral("insert/after=照片/-/n")}
        << QStringList{};
    QTest::newRow("names made alike get the counter")
        << QStringList{QStringLiteral("template/同名")} << QStringList{};
    QTest::newRow("remove and remove-between on the whole name")
        << QStringList{QStringLiteral("remove/0/2/a"), QStringLiteral("remove-between/_/./a")}
        << QStringList{};
    QTest::newRow("a format of the list")
        << QStringList{QStringLiteral("format/0")} << QStringList{};
  }
  void previewIsTheCommandLinesDryRun() {
    QFETCH(QStringList, rules);
    QFETCH(QStringList, numbering);
    QStringList options;
    for (const QString& rule : rules) options << QStringLiteral("--rule") << rule;
    options << numbering;
    const QList<QJsonObject> lines = CliDryRun(options);
    QVERIFY(!lines.isEmpty());

    flarnom::Numbering chosen;
    for (int i = 0; i < numbering.size(); ++i) {
      const QString& option = numbering[i];
      if (option == QStringLiteral("--order")) {
        chosen.order = *flarnom::ParseOrderKey(numbering[++i].toStdString());
      }
      if (option == QStringLiteral("--descending")) chosen.descending = true;
      if (option == QStringLiteral("--number-per-folder")) chosen.perFolder = true;
      if (option == QStringLiteral("--number-start")) chosen.start = numbering[++i].toInt();
      if (option == QStringLiteral("--number-step")) chosen.step = numbering[++i].toInt();
    }
    Tfrmmain& w = Open();
    WithDialog(w, [&](AdvancedRenameDialog& d) {
      d.SetSteps(Steps(rules, chosen));
      [&] {
        QTRY_VERIFY_WITH_TIMEOUT(PreviewReady(d), 20000);
        const auto* model = qobject_cast<const flarnom::PlanTableModel*>(d.table->model());
        QVERIFY(model);
        QCOMPARE(model->rowCount(), lines.size());
        for (int row = 0; row < lines.size(); ++row) {
          const QJsonObject& line = lines[row];
          const auto cell = [&](int column) {
            return model->data(model->index(row, column), Qt::ToolTipRole).toString();
          };
          QCOMPARE(cell(flarnom::PlanTableModel::SourceColumn),
                   line[QStringLiteral("source")].toString());
          QCOMPARE(cell(flarnom::PlanTableModel::NewNameColumn),
                   line[QStringLiteral("target")].toString());
          QCOMPARE(QString::fromLatin1(StateName(model->RowAt(row).outcome)),
                   line[QStringLiteral("state")].toString());
        }
      }();
      return int(QDialog::Rejected);
    });
    QVERIFY(!w.IsRunning());
  }

  // 开始改名 in the dialog runs the request its preview shows through the
  // window's own run: the target as the preview said, a summary, and undo.
  void runFromTheDialogRenamesAsPreviewed() {
    Tfrmmain& w = Open();
    QStringList previewed;
    WithDialog(w, [&](AdvancedRenameDialog& d) {
      d.SetSteps(Steps({QStringLiteral("template/{parent}_{n:02}")},
                       flarnom::Numbering{flarnom::OrderKey::Natural, false, 1, 1, true}));
      [&] { QTRY_VERIFY_WITH_TIMEOUT(PreviewReady(d), 20000); }();
      const auto* model = d.table->model();
      for (int row = 0; row < model->rowCount(); ++row) {
        previewed << model
                         ->data(model->index(row, flarnom::PlanTableModel::NewNameColumn),
                                Qt::DisplayRole)
                         .toString();
      }
      QTest::mouseClick(d.startButton, Qt::LeftButton);
      return d.result();
    });
    QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning(), 20000);
    // In natural order img_9 comes before IMG_0012.
    const Tree expected = {
        {QStringLiteral("源_02.JPG"), "1"},      {QStringLiteral("源_01.jpg"), "2"},
        {QStringLiteral("源_03.txt"), "3"},      {QStringLiteral("sub/"), {}},
        {QStringLiteral("sub/sub_01.jpg"), "4"}, {QStringLiteral("sub/sub_02"), "5"}};
    QCOMPARE(TreeOf(target_), expected);
    previewed.sort();
    QStringList made;
    for (const auto& [path, content] : expected) {
      if (!path.endsWith(u'/')) made << path;
    }
    made.sort();
    QCOMPARE(previewed, made);
    QVERIFY2(w.RunSummary->text().startsWith(QStringLiteral("改名完成：5 个文件")),
             qPrintable(w.RunSummary->text()));
    QVERIFY(w.UndoButton->isEnabled());
    QTest::mouseClick(w.UndoButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning(), 20000);
    QVERIFY(!QFile::exists(target_));  // undone, with the folders the run made
  }

  // A preset saved, changed away from, loaded back and deleted; a damaged one
  // says its line and leaves the steps alone.
  void presetsRoundTripAndADamagedOneIsNotApplied() {
    QVERIFY(QDir().mkpath(presets_));
    {
      QFile damaged(presets_ + QStringLiteral("/坏.preset"));
      QVERIFY(damaged.open(QIODevice::WriteOnly));
      damaged.write("# 坏的\nrule = template/{name}\norder = sideways\n");
    }
    Tfrmmain& w = Open();
    const StepList saved = Steps(
        {QStringLiteral("regex/\\s+/_/a"), QStringLiteral("template/{exif.date|mtime:%Y}-{name}")},
        flarnom::Numbering{flarnom::OrderKey::Taken, true, 3, 2, false});
    WithDialog(w, [&](AdvancedRenameDialog& d) {
      [&] {
        QCOMPARE(d.presetBox->count(), 1);
        d.askPresetName = [](const QString&) { return QStringLiteral("旅行"); };
        d.SetSteps(saved);
        QTest::mouseClick(d.savePresetButton, Qt::LeftButton);
        QCOMPARE(d.presetBox->count(), 2);
        QCOMPARE(d.presetBox->currentText(), QStringLiteral("旅行"));
        d.SetSteps({});
        QTest::mouseClick(d.loadPresetButton, Qt::LeftButton);
        QCOMPARE(d.Steps(), saved);

        const StepList before = Steps({QStringLiteral("template/x")});
        d.SetSteps(before);
        d.presetBox->setCurrentText(QStringLiteral("坏"));
        QTest::mouseClick(d.loadPresetButton, Qt::LeftButton);
        QCOMPARE(d.Steps(), before);
        QVERIFY2(d.presetNote->text().contains(QStringLiteral("line 3")),
                 qPrintable(d.presetNote->text()));

        d.presetBox->setCurrentText(QStringLiteral("旅行"));
        QTest::mouseClick(d.deletePresetButton, Qt::LeftButton);
        QCOMPARE(d.presetBox->count(), 1);
        QVERIFY(!QFile::exists(presets_ + QStringLiteral("/旅行.preset")));
      }();
      return int(QDialog::Rejected);
    });
  }

  // The dialog's steps and numbering come back after a restart; a settings
  // file that never had them gives none.
  void stepsSurviveARestart() {
    Tfrmmain& first = Open();
    QCOMPARE(first.advancedSteps(), StepList{});
    const StepList chosen =
        Steps({QStringLiteral("template/{n:04}_{name}"), QStringLiteral("regex/a\\/b/c/ie")},
              flarnom::Numbering{flarnom::OrderKey::Modified, true, 0, 10, true});
    WithDialog(first, [&](AdvancedRenameDialog& d) {
      d.SetSteps(chosen);
      return int(QDialog::Rejected);
    });
    w_.reset();  // FormDestroy saves
    Tfrmmain& second = Open();
    QCOMPARE(second.advancedSteps(), chosen);
    WithDialog(second, [&](AdvancedRenameDialog& d) {
      [&] { QCOMPARE(d.Steps(), chosen); }();
      return int(QDialog::Rejected);
    });
  }

  // The window's extension list is empty. With nothing to untick the preview
  // plans every file without a survey, as the command line's dry run does;
  // with an extension kept unticked for the source, the first preview surveys
  // it and a preview after an edit of the steps plans with that list. Either
  // way the table is the command line's dry run of the new steps. The unticks
  // kept for one source are not the next one's: it plans whole, unsurveyed.
  void anEditPlansAgainWithoutASecondSurvey() {
    struct Case {
      bool untick;
      bool otherSource;
      int surveys;
    };
    const QString kept = source_, other = dir_.filePath(QStringLiteral("源2"));
    MakeTree(other, {{QStringLiteral("说明.txt"), "6"}, {QStringLiteral("b.jpg"), "7"}});
    for (const Case c : {Case{false, false, 0}, Case{true, false, 1}, Case{true, true, 0}}) {
      source_ = kept;
      if (c.untick) {
        // An extension unticked after the window's survey is kept for the source.
        Tfrmmain& before = Open();
        QTest::keyClick(before.edit1, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!before.IsRunning() && before.clb1->count() > 0, 20000);
        const auto items = before.clb1->findItems(QStringLiteral(".txt"), Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        items.front()->setCheckState(Qt::Unchecked);
        w_.reset();  // FormDestroy saves
      }
      if (c.otherSource) source_ = other;
      Tfrmmain& w = Open();
      int surveys = 0;
      const auto realSurvey = w.runSurvey;
      w.runSurvey = [realSurvey, &surveys](std::string_view source, flarnom::ExtensionList& list,
                                           flarnom::RunObserver& observer) {
        ++surveys;
        return realSurvey(source, list, observer);
      };
      QStringList options = {QStringLiteral("--rule"), QStringLiteral("template/b_{n}")};
      if (c.untick && !c.otherSource)
        options << QStringLiteral("--skip-ext") << QStringLiteral(".txt");
      const QList<QJsonObject> lines = CliDryRun(options);
      QVERIFY(!lines.isEmpty());
      WithDialog(w, [&](AdvancedRenameDialog& d) {
        [&] {
          d.SetSteps(Steps({QStringLiteral("template/a")}));
          QTRY_VERIFY_WITH_TIMEOUT(PreviewReady(d), 20000);
          d.SetSteps(Steps({QStringLiteral("template/b_{n}")}));
          QTRY_VERIFY_WITH_TIMEOUT(PreviewReady(d), 20000);
          QCOMPARE(surveys, c.surveys);
          ShowsSourcesAndTargets(d, lines);
        }();
        return int(QDialog::Rejected);
      });
      w_.reset();
    }
  }

  // Edits in a row, the source changing between them (files added, removed and
  // renamed, a folder renamed, a file become a folder, a link to a folder):
  // each preview is the command line's dry run of that moment, though the
  // walks reuse what the walk before them named and listed.
  void editsInARowWithTheSourceChangingBetween() {
    for (int i = 0; i < 20; ++i) {
      MakeTree(source_, {{QStringLiteral("sub/f%1.jpg").arg(i), "x"},
                         {QStringLiteral("sub2/深/g%1.txt").arg(i), "y"}});
    }
    // Folders kept only when they last changed a while before they are listed.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    QDir src(source_);
    struct Edit {
      QStringList rules;
      std::function<void()> change;
    };
    const std::vector<Edit> edits = {
        {{QStringLiteral("template/{name}-{n}")}, [] {}},
        {{QStringLiteral("template/{parent}_{n:02}")},
         [&] {
           MakeTree(source_, {{QStringLiteral("sub/new.jpg"), "n"}});
         }},
        {{QStringLiteral("regex/(\\d+)/#$1/i")},
         [&] { QVERIFY(QFile::remove(src.filePath(QStringLiteral("sub/f3.jpg")))); }},
        {{QStringLiteral("insert/0/前_"), QStringLiteral("format/1")},
         [&] {
           QVERIFY(QFile::rename(src.filePath(QStringLiteral("sub2/深/g4.txt")),
                                 src.filePath(QStringLiteral("sub2/深/g4x.txt"))));
         }},
        {{QStringLiteral("template/{name}_{n}")},
         [&] { QVERIFY(src.rename(QStringLiteral("sub2"), QStringLiteral("sub3"))); }},
        {{QStringLiteral("remove/0/1")},
         [&] {
           QVERIFY(QFile::remove(src.filePath(QStringLiteral("sub/f5.jpg"))));
           QVERIFY(src.mkpath(QStringLiteral("sub/f5.jpg")));
         }},
        {{QStringLiteral("template/{name}-{n}")},
         [&] {
           QVERIFY(QFile::link(src.filePath(QStringLiteral("sub3")),
                               src.filePath(QStringLiteral("sub/to3"))));
         }},
    };
    Tfrmmain& w = Open();
    WithDialog(w, [&](AdvancedRenameDialog& d) {
      for (const Edit& edit : edits) {
        edit.change();
        QStringList options;
        for (const QString& rule : edit.rules) options << QStringLiteral("--rule") << rule;
        const QList<QJsonObject> lines = CliDryRun(options);
        d.SetSteps(Steps(edit.rules));
        [&] {
          QTRY_VERIFY_WITH_TIMEOUT(PreviewReady(d), 20000);
          ShowsSourcesAndTargets(d, lines);
        }();
        if (QTest::currentTestFailed()) break;
      }
      return int(QDialog::Rejected);
    });
  }

  // Paths too long to show side by side share the table's width, so the new
  // names stay in sight beside their sources.
  void longPathsShareTheTablesWidth() {
    const QString deep = QStringLiteral("很长的文件夹名字/").repeated(12);
    MakeTree(source_, {{deep + QStringLiteral("照片.jpg"), "6"}});
    Tfrmmain& w = Open();
    WithDialog(w, [&](AdvancedRenameDialog& d) {
      [&] {
        d.resize(900, 600);
        d.SetSteps(Steps({QStringLiteral("template/x_{n}")}));
        QTRY_VERIFY_WITH_TIMEOUT(PreviewReady(d), 20000);
        const int source = d.table->columnWidth(flarnom::PlanTableModel::SourceColumn);
        const int target = d.table->columnWidth(flarnom::PlanTableModel::NewNameColumn);
        QVERIFY(source + target <= d.table->viewport()->width());
        QVERIFY(target >= d.table->viewport()->width() / 4);
      }();
      return int(QDialog::Rejected);
    });
  }

  // While the preview's plan walks, an edit is handled at once: its handling
  // returns with the walk still held, the walk is asked to stop, the note
  // says 计算中…, and the table ends with the plan of the text last typed.
  void typingDoesNotWaitForThePreview() {
    Tfrmmain& w = Open();
    auto gate = std::make_shared<Gate>();
    const auto realPlan = w.runPlan;
    w.runPlan = [realPlan, gate](const flarnom::RunRequest& request, flarnom::OperationState& state,
                                 flarnom::RunObserver& observer) {
      gate->Wait(observer);
      return realPlan(request, state, observer);
    };
    WithDialog(w, [&](AdvancedRenameDialog& d) {
      [&] {
        d.SetSteps(Steps({QStringLiteral("template/a")}));
        QTRY_VERIFY_WITH_TIMEOUT(gate->entered == 1, 20000);
        QVERIFY(d.busyNote->isVisible());
        QVERIFY(!d.startButton->isEnabled());
        d.stepList->setCurrentRow(0);
        QTest::keyClicks(d.panel->templateEdit, QStringLiteral("bc"));
        QVERIFY(!gate->openedByThread);
        QCOMPARE(gate->entered.load(), 1);  // the newer plans wait for the held one to end
        gate->open = true;
        QTRY_VERIFY_WITH_TIMEOUT(PreviewReady(d), 20000);
        QVERIFY(gate->firstAskedToStop);
        QVERIFY(!d.busyNote->isVisible());
        const auto* model = d.table->model();
        QVERIFY(model->rowCount() > 0);
        const QString first =
            model->data(model->index(0, flarnom::PlanTableModel::NewNameColumn), Qt::DisplayRole)
                .toString();
        QVERIFY2(first.startsWith(QStringLiteral("abc")), qPrintable(first));
      }();
      return int(QDialog::Rejected);
    });
  }
};

QTEST_MAIN(AdvancedRenameTest)
#include "advanced_rename_uitest.moc"
