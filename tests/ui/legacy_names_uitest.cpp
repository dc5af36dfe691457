// Names that are not UTF-8 in the real window: a tree of GBK names, as a zip
// made on Windows leaves it, shown as its characters in the full preview and
// repaired by 修复乱码文件名, whose source encoding box shows beside the
// format list only while it is chosen and comes back from the settings.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "core/pass.h"
#include "core/survey.h"
#include "formats/format_operations.h"
#include "real_window.h"
#include "ui/flat_button.h"
#include "ui/main_window.h"
#include "ui/preview_dialog.h"

using flarnom::ExtensionList;
using flarnom::PreviewDialog;
using flarnom::RunObserver;
using flarnom::Tfrmmain;

namespace {

constexpr int kRepair = static_cast<int>(flarnom::FormatOperation::RepairNameEncoding);

// 照片 and 春节.JPG in GBK bytes.
const std::string kPhotos = "\xd5\xd5\xc6\xac";
const std::string kSpring = "\xb4\xba\xbd\xda.JPG";

}  // namespace

class LegacyNamesTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::unique_ptr<Tfrmmain> w_;
  QStringList errors_;
  std::vector<QStringList> previewRows_;

  QString SettingsFile() const { return dir_.filePath(QStringLiteral("flarnom.ini")); }
  std::string Path(const char* name) const {
    return dir_.filePath(QString::fromUtf8(name)).toStdString();
  }

  Tfrmmain& Open() {
    w_.reset();
    w_ = OpenRealWindow(SettingsFile(), errors_, previewRows_);
    return *w_;
  }

  static void Click(QAbstractButton* button) { ClickAtLeft(button); }

 private slots:
  void cleanup() { w_.reset(); }

  void encodingBoxShowsOnlyWithTheRepairAndIsKept() {
    QFile::remove(SettingsFile());
    Tfrmmain& w = Open();
    const int wide = w.cb1->width();
    QVERIFY(!w.EncodingBox->isVisible());
    Click(w.CheckBox3);
    w.cb1->setCurrentIndex(kRepair);
    QVERIFY(w.EncodingBox->isVisible());
    QVERIFY(w.cb1->geometry().right() < w.EncodingBox->x());
    QCOMPARE(w.EncodingBox->currentData().toString(), QStringLiteral("GB18030"));
    QCOMPARE(w.EncodingBox->currentText(), QStringLiteral("GBK"));
    w.EncodingBox->setCurrentIndex(w.EncodingBox->findData(QStringLiteral("Big5-HKSCS")));
    w.cb1->setCurrentIndex(0);
    QVERIFY(!w.EncodingBox->isVisible());
    QCOMPARE(w.cb1->width(), wide);
    w.cb1->setCurrentIndex(kRepair);
    w_.reset();  // saves the settings
    Tfrmmain& again = Open();
    QCOMPARE(again.EncodingBox->currentData().toString(), QStringLiteral("Big5-HKSCS"));
    QCOMPARE(again.EncodingBox->currentText(), QStringLiteral("HKSCS"));
    QCOMPARE(again.cb1->currentIndex(), kRepair);
  }

  void fullPreviewShowsTheNamesAsTheirCharactersAndTheRepairWritesUtf8() {
    QFile::remove(SettingsFile());
    const std::string source = Path("源");
    QVERIFY(QDir().mkpath(QString::fromStdString(source)));
    // Qt would take the bytes for UTF-8: the names are made as they are.
    QCOMPARE(::mkdir((source + "/" + kPhotos).c_str(), 0755), 0);
    const int fd =
        ::open((source + "/" + kPhotos + "/" + kSpring).c_str(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    Tfrmmain& w = Open();
    w.edit1->setEditText(QString::fromStdString(source));
    w.edit2->setEditText(QString::fromStdString(source));
    Click(w.CheckBox3);
    for (const int format : {0, kRepair}) {  // a lower-case format, then the repair
      w.cb1->setCurrentIndex(format);
      Click(w.PreviewAllButton);
      QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning(), 10000);
      QVERIFY(!previewRows_.empty());
      QVERIFY2(previewRows_[0].join(u' ').contains(QStringLiteral("照片/春节.JPG")),
               qPrintable(previewRows_[0].join(u' ')));
    }
    Click(w.FlatButton2);  // in place, with the repair chosen last
    QTRY_VERIFY_WITH_TIMEOUT(!w.IsRunning(), 10000);
    QVERIFY(QFile::exists(QString::fromStdString(source) + QStringLiteral("/照片/春节.JPG")));
    QCOMPARE(errors_, QStringList());
  }
};

QTEST_MAIN(LegacyNamesTest)
#include "legacy_names_uitest.moc"
