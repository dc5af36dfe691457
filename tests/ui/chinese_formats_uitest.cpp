// The formats after the first 11 in the real window: their entries at the end
// of the format list, the sample each previews, the pinyin options on the
// list's menu and in the settings, and the full preview of a real plan.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "core/pass.h"
#include "core/survey.h"
#include "real_window.h"
#include "ui/flat_button.h"
#include "ui/main_window.h"
#include "ui/preview_dialog.h"

using flarnom::ExtensionList;
using flarnom::PreviewDialog;
using flarnom::RunObserver;
using flarnom::Tfrmmain;

class ChineseFormatsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::unique_ptr<Tfrmmain> w_;
  QStringList errors_;
  std::vector<QStringList> previewRows_;

  QString SettingsFile() const { return dir_.filePath(QStringLiteral("flarnom.ini")); }

  // Call this before Open, so that the new window starts from these settings.
  void WriteSettings(const QByteArray& text) {
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }

  // A window on the test's settings file whose survey, plan and pass are the real ones.
  Tfrmmain& Open() {
    w_.reset();
    w_ = OpenRealWindow(SettingsFile(), errors_, previewRows_);
    return *w_;
  }

  static void Click(QAbstractButton* button) { ClickAtLeft(button); }

 private slots:
  // The previous test's window saves when cleanup destroys it, so the file is removed here, before
  // the next test opens its own.
  void init() { QFile::remove(SettingsFile()); }
  void cleanup() { w_.reset(); }

  void theNewEntriesFollowTheFirstEleven() {
    Tfrmmain& w = Open();
    const QStringList first = {
        QStringLiteral("整个文件名全部小写"), QStringLiteral("整个文件名全部大写"),
        QStringLiteral("文件名全部小写"),     QStringLiteral("文件名全部大写"),
        QStringLiteral("扩展名小写"),         QStringLiteral("扩展名大写"),
        QStringLiteral("只有首字母大写"),     QStringLiteral("删除空格"),
        QStringLiteral("空格替换成_"),        QStringLiteral("以网页标题为名"),
        QStringLiteral("汉字名转成小写拼音"),
    };
    QCOMPARE(w.cb1->count(), 28);
    for (int i = 0; i < first.size(); ++i) QCOMPARE(w.cb1->itemText(i), first[i]);
    QCOMPARE(w.cb1->itemText(11), QStringLiteral("繁体转简体"));
    QCOMPARE(w.cb1->itemText(26), QStringLiteral("汉字名按词转数字调拼音"));
    QCOMPARE(w.cb1->itemText(27), QStringLiteral("修复乱码文件名"));
  }

  // Each new entry previews a sample that shows what it changes.
  void eachNewEntryPreviewsItsSample() {
    Tfrmmain& w = Open();
    Click(w.CheckBox3);
    // Readings follow the word: 行 in 银行 is hang. Entry 23 keeps one letter per syllable, so chong
    // qing yin hang becomes cqyh and zhang gives z, not zh. Entry 26 writes the tones of 25 as
    // digits, with none for the toneless le. In entry 21 the ß grows to SS.
    const std::pair<int, QString> rows[] = {
        {11, QStringLiteral("重庆银行发展报告.txt")},
        {12, QStringLiteral("重慶銀行發展報告.txt")},
        {13, QStringLiteral("重慶銀行發展報告.txt")},
        {19, QStringLiteral("ABC(123) 报告.txt")},
        {20, QStringLiteral("élan école straße ärger.txt")},
        {21, QStringLiteral("ÉLAN ÉCOLE STRASSE ÄRGER.TXT")},
        {22, QStringLiteral("Élan École Straße Ärger.Txt")},
        {23, QStringLiteral("cqyh zdl.txt")},
        {24, QStringLiteral("chongqingyinhang zhangdale.txt")},
        {25, QStringLiteral("chóngqìngyínháng zhǎngdàle.txt")},
        {26, QStringLiteral("chong2qing4yin2hang2 zhang3da4le.txt")},
        {10, QStringLiteral("hi,nhI am Zorvik.Net")},  // the first 11 keep their own
    };
    for (const auto& [index, expected] : rows) {
      w.cb1->setCurrentIndex(index);
      QCOMPARE(w.Edit3->text(), expected);
    }
    QCOMPARE(errors_, QStringList());
  }

  // The list's menu sets the letter case; the settings keep it and the separator.
  void thePinyinOptionsComeFromTheMenuAndTheSettings() {
    // The separator stands between syllables only, so the space between words stays: c-q-y-h
    // z-d-l. The stored index 24 must already be selected when the window opens.
    WriteSettings("[flarnom]\r\npinyinSeparator=\"-\"\r\ncb1=24\r\n");
    {
      Tfrmmain& w = Open();
      Click(w.CheckBox3);
      QCOMPARE(w.cb1->currentIndex(), 24);
      w.cb1->setCurrentIndex(23);
      QCOMPARE(w.Edit3->text(), QStringLiteral("c-q-y-h z-d-l.txt"));
      // The action is looked up by its object name, which has to stay in step with the menu.
      auto* capitalized = w.cb1->findChild<QAction*>(QStringLiteral("PinyinCase2"));
      QVERIFY(capitalized != nullptr);
      capitalized->trigger();
      QCOMPARE(w.Edit3->text(), QStringLiteral("C-Q-Y-H Z-D-L.txt"));
      // The letter case chosen under entry 23 must hold for the other pinyin entries too.
      w.cb1->setCurrentIndex(24);
      QCOMPARE(w.Edit3->text(), QStringLiteral("Chong-Qing-Yin-Hang Zhang-Da-Le.txt"));
    }
    // The block above ends the use of w before its window is destroyed. No settings are written by
    // hand here, so the next sample proves that both the case and the separator were saved.
    w_.reset();  // saves
    Tfrmmain& again = Open();
    Click(again.CheckBox3);
    again.cb1->setCurrentIndex(26);
    QCOMPARE(again.Edit3->text(), QStringLiteral("Chong2-Qing4-Yin2-Hang2 Zhang3-Da4-Le.txt"));
  }

  // The full preview is the real plan of the new format, and the pass does it.
  void theFullPreviewAndThePassUseTheNewFormats() {
    const QString source = dir_.filePath(QStringLiteral("源"));
    const QString target = dir_.filePath(QStringLiteral("目标"));
    QVERIFY(QDir().mkpath(source));
    QVERIFY(QDir().mkpath(target));
    // The files stay empty, as only their names matter. One name has Chinese words, the other
    // full-width letters, so each format below changes exactly one of them.
    for (const char* name : {"头发 重庆.txt", "ＡＢＣ.doc"}) {
      QFile file(source + u'/' + QString::fromUtf8(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    WriteSettings("[flarnom]\r\npinyinSeparator=\"_\"\r\n");
    Tfrmmain& w = Open();
    w.edit1->setEditText(source);
    w.edit2->setEditText(target);
    Click(w.CheckBox3);
    // 头发 becomes 頭髮, while the 发 of 发展 became 發 in the sample above, so conversion goes by word.
    // The underscore joins syllables and the name's own space remains.
    const std::pair<int, QStringList> rows[] = {
        {12, {QStringLiteral("頭髮 重慶.txt"), QStringLiteral("ＡＢＣ.doc")}},
        {19, {QStringLiteral("头发 重庆.txt"), QStringLiteral("ABC.doc")}},
        {24, {QStringLiteral("tou_fa chong_qing.txt"), QStringLiteral("ＡＢＣ.doc")}},
    };
    for (const auto& [index, names] : rows) {
      w.cb1->setCurrentIndex(index);
      Click(w.PreviewAllButton);
      // The rows are read only once the run has ended; before that they could still be those of
      // the previous format.
      QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning(), 10000);
      QCOMPARE(previewRows_.size(), std::size_t{2});
      QStringList targets;
      // Column 1 holds the target path; only file names are compared, sorted on both sides so that
      // row order does not matter.
      for (const QStringList& row : previewRows_) targets << QFileInfo(row[1]).fileName();
      targets.sort();
      QStringList expected = names;
      expected.sort();
      QCOMPARE(targets, expected);
    }
    Click(w.FlatButton2);  // the pass, with 汉字名按词转拼音 chosen last
    QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning(), 10000);
    QVERIFY(QFile::exists(target + QStringLiteral("/tou_fa chong_qing.txt")));
    QCOMPARE(errors_, QStringList());
  }
};

// Supplies main with the application object; the moc include after it is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(ChineseFormatsTest)
#include "chinese_formats_uitest.moc"
