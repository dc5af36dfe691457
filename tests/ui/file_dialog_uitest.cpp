// Qt's own file dialog as the window opens it, with Qt's Chinese translation
// installed as the program installs it: the kind of an entry and its date in Chinese.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/chinese_file_dialog.h"
#include "ui/qt_translations.h"

namespace flarnom {

class FileDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // The expected texts come from Qt's file system model, read through the dialog's own proxy, so
  // the test sees what the view shows.
  void entriesShowTheirKindAndDateInChinese() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("照片")));
    const QString page = dir.filePath(QStringLiteral("a.htm"));
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QFileDialog dialog;
    UseChineseFileDialog(dialog);
    // The checks below read the models of Qt's own dialog, which a native one would not be
    // showing.
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    dialog.setDirectory(dir.path());
    dialog.show();
    const QAbstractProxyModel* shown = dialog.proxyModel();
    QVERIFY(shown);
    const auto* files = qobject_cast<const QFileSystemModel*>(shown->sourceModel());
    QVERIFY(files);
    // Looks the index up anew at each call, because the model fills in the background; an entry
    // not there yet gives an empty string, and the QTRY checks ask again.
    const auto cell = [&](const QString& path, int column) {
      return shown->mapFromSource(files->index(path, column)).data().toString();
    };
    constexpr int kKindColumn = 2, kDateColumn = 3;
    QTRY_COMPARE(cell(dir.filePath(QStringLiteral("照片")), kKindColumn), QStringLiteral("文件夹"));
    // Worked out from the file's real time, as the file was made a moment ago and no fixed text
    // could match.
    const QString date = QLocale(QLocale::Chinese, QLocale::China)
                             .toString(QFileInfo(page).lastModified(), QLocale::ShortFormat);
    QTRY_COMPARE(cell(page, kDateColumn), date);
  }
};

}  // namespace flarnom

// QTEST_MAIN leaves no place for the translations, which have to be installed after the
// application exists and before a dialog is built.
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  flarnom::InstallChineseQtTranslations(app);
  flarnom::FileDialogTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "file_dialog_uitest.moc"
