// The folder picker, driven through its dialog over real temporary folders.

#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "ui/folder_picker.h"
#include "ui/folder_picker_dialog.h"
#include "ui/picker_root.h"

namespace flarnom {
namespace {

// This and the next helpers find widgets by object name, so those names in the dialog must stay as
// they are: findChild returns null for an unknown one.
QTreeView* TreeOf(QDialog* dialog) {
  return dialog->findChild<QTreeView*>(QStringLiteral("folderTree"));
}
QLineEdit* TextFieldOf(QDialog* dialog) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("folderEdit"));
}
QPushButton* NewFolderButtonOf(QDialog* dialog) {
  return dialog->findChild<QPushButton*>(QStringLiteral("newFolderButton"));
}
QPushButton* ButtonOf(QDialog* dialog, QDialogButtonBox::StandardButton which) {
  return dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttons"))->button(which);
}

// The tree shows a file system model through a filter.
QSortFilterProxyModel* FilterOf(QTreeView* tree) {
  // A static_cast checks nothing at run time, so the dialog must keep a QSortFilterProxyModel on
  // its tree and, for FilesOf, a QFileSystemModel beneath it.
  return static_cast<QSortFilterProxyModel*>(tree->model());
}
QFileSystemModel* FilesOf(QTreeView* tree) {
  return static_cast<QFileSystemModel*>(FilterOf(tree)->sourceModel());
}

// The tree's item for a folder path.
QModelIndex ItemOf(QTreeView* tree, const QString& path) {
  // The file system model finds the path and the filter maps it to the tree's own index; a folder
  // the filter hides gives an invalid index.
  return FilterOf(tree)->mapFromSource(FilesOf(tree)->index(path));
}

// The way back from ItemOf: a tree index goes through the filter to the file system model, which
// knows the path.
QString PathOf(QTreeView* tree, const QModelIndex& item) {
  return FilesOf(tree)->filePath(FilterOf(tree)->mapToSource(item));
}

// Clicks a folder in the tree as the user does, once it is on screen.
bool ClickFolder(QTreeView* tree, const QString& path) {
  QModelIndex item = ItemOf(tree, path);
  tree->scrollTo(item);
  // A row has an empty rectangle until it is loaded and scrolled into view. The index is looked up
  // again on each try, since rows may move while folders load.
  if (!QTest::qWaitFor([&] { return !tree->visualRect(ItemOf(tree, path)).isEmpty(); })) {
    return false;
  }
  item = ItemOf(tree, path);
  // visualRect is in viewport coordinates, so the click goes to the viewport and not to the tree
  // itself.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(item).center());
  // False tells the caller that the click landed but did not select the folder.
  return tree->selectionModel()->isSelected(item);
}

// The folder names below `item`, once the tree has loaded them.
QStringList ChildNames(QTreeView* tree, const QModelIndex& item) {
  // Counts just the rows loaded so far, so callers that expect a full list have to retry.
  QStringList names;
  for (int row = 0; row < tree->model()->rowCount(item); ++row) {
    names << tree->model()->index(row, 0, item).data().toString();
  }
  // Sorted here so that comparisons do not depend on the tree's own order.
  names.sort();
  return names;
}

}  // namespace

// The tests share one tree of temporary folders, made in initTestCase and reached through Path and
// Root. Most build a FolderPickerDialog directly, which lets them look at it without a modal loop;
// the ones about the returned folder go through Browse, which runs the real BrowseForFolder and
// plays the user from a timer.
class FolderPickerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(temp_.isValid());
    // The user's videos folder is $HOME/Videos when no user-dirs file says otherwise.
    qputenv("HOME", QFile::encodeName(Path("home")));
    // This folder is not made, so no user-dirs file can be found in it and the real user's
    // settings stay out of the test.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path("config")));
    // Each folder serves a case: .hidden must be filtered out, Videos2 shares its beginning with
    // Videos, and outside lies beyond the picker's root.
    for (const char* folder :
         {"home/Videos/a/b", "home/Videos/c", "home/Videos/.hidden", "home/Videos2", "outside"}) {
      QVERIFY(QDir().mkpath(Path(folder)));
    }
    // Exists below the root but is no folder, so the tree must leave it out and typing its name
    // must be refused.
    QFile file(Path("home/Videos/file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }

  // An empty "selected" means that the picker opens with nothing selected.
  void opensWithBrowseRootSelectedWhenItLiesBelowTheRoot_data() {
    QTest::addColumn<QString>("browseRoot");
    QTest::addColumn<QString>("selected");
    QTest::newRow("below the root") << Root("a/b") << Root("a/b");
    QTest::newRow("the root itself") << Root("") << Root("");
    QTest::newRow("trailing separator") << Root("a") + "/" << Root("a");
    QTest::newRow("outside the root") << Path("outside") << "";
    // The path of Videos2 begins with the whole path of Videos, so comparing plain text beginnings
    // would wrongly take it as lying below the root.
    QTest::newRow("beside the root, same beginning") << Path("home/Videos2") << "";
    QTest::newRow("missing folder below the root") << Root("a/missing") << "";
    QTest::newRow("empty") << ""
                           << "";
  }
  // The tree's selection, the text field and the OK button have to agree from the start: without a
  // selection the field is empty and OK is disabled.
  void opensWithBrowseRootSelectedWhenItLiesBelowTheRoot() {
    QFETCH(QString, browseRoot);
    QFETCH(QString, selected);
    FolderPickerDialog dialog(Root(""), browseRoot, kPickerFlags);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("目录选择"));
    QCOMPARE(dialog.selectedFolder(), selected);
    QCOMPARE(TextFieldOf(&dialog)->text(), selected);
    QCOMPARE(ButtonOf(&dialog, QDialogButtonBox::Ok)->isEnabled(), !selected.isEmpty());
  }

  void treeHoldsTheRootAndTheFoldersBelowIt() {
    FolderPickerDialog dialog(Root(""), QString(), kPickerFlags);
    QTreeView* tree = TreeOf(&dialog);
    // Connected before the event loop runs, so that the listing of the root's parent is not
    // missed.
    QSignalSpy loaded(FilesOf(tree), &QFileSystemModel::directoryLoaded);
    dialog.show();
    // Once the root's own folder is listed, its siblings there stay out of view.
    QTRY_VERIFY(loaded.contains(QVariantList{Path("home")}));
    // The view's root index is the parent of what is shown, so the picker's root folder appears as
    // a child of it.
    const QModelIndex top = tree->rootIndex();
    // The parent folder holds both Videos and Videos2. As it has been listed by now, a count of
    // one means that Videos2 is filtered out, not that it has yet to load.
    QCOMPARE(tree->model()->rowCount(top), 1);
    const QModelIndex rootItem = tree->model()->index(0, 0, top);
    QCOMPARE(PathOf(tree, rootItem), Root(""));
    QVERIFY(tree->isExpanded(rootItem));
    // Folders only, and no hidden ones.
    QTRY_COMPARE(ChildNames(tree, rootItem), (QStringList{"a", "c"}));
  }

  // The root "/" has no parent folder whose index the view could use, yet it must show as a single
  // top item like other roots, with folders below it still selectable.
  void wholeFileSystemIsOneTopItem() {
    FolderPickerDialog dialog(QStringLiteral("/"), Root("a"), kPickerFlags);
    QTreeView* tree = TreeOf(&dialog);
    QCOMPARE(tree->model()->rowCount(tree->rootIndex()), 1);
    QCOMPARE(PathOf(tree, tree->model()->index(0, 0, tree->rootIndex())), QStringLiteral("/"));
    QCOMPARE(dialog.selectedFolder(), Root("a"));
  }

  void cancelLeavesBrowseRootAlone() {
    QString browseRoot = Root("a");
    const QString result = Browse(browseRoot, [this](QDialog* dialog) {
      // Another folder is selected before cancelling, so the test would notice if a mere click
      // changed browseRoot.
      QVERIFY(ClickFolder(TreeOf(dialog), Root("c")));
      ButtonOf(dialog, QDialogButtonBox::Cancel)->click();
    });
    QCOMPARE(result, QString());
    QCOMPARE(browseRoot, Root("a"));
  }

  void confirmedFolderIsReturnedAndOpensTheNextPicker() {
    QString browseRoot = Root("a/b");
    const QString result = Browse(browseRoot, [this](QDialog* dialog) {
      QVERIFY(ClickFolder(TreeOf(dialog), Root("c")));
      ButtonOf(dialog, QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(result, Root("c"));
    QCOMPARE(browseRoot, Root("c"));

    QString selectedNextTime;
    // The second picker starts from the browseRoot that the first one changed. It is rejected once
    // read, as the modal loop would otherwise go on.
    Browse(browseRoot, [&](QDialog* dialog) {
      selectedNextTime = static_cast<FolderPickerDialog*>(dialog)->selectedFolder();
      dialog->reject();
    });
    QCOMPARE(selectedNextTime, Root("c"));
  }

  // "selected" is the folder chosen before typing, and an empty "chosen" means that the text must
  // be refused.
  void typedTextNamesTheFolder_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("name in the selected folder") << Root("a") << "b" << Root("a/b");
    QTest::newRow("absolute path in the root") << Root("a") << Root("c") << Root("c");
    // Relative text starts at the selected folder: from a/b the two steps up lead to a and then to
    // the root, and c lies below that.
    QTest::newRow("up and over") << Root("a/b") << "../../c" << Root("c");
    QTest::newRow("relative to the root without selection") << ""
                                                            << "a/b" << Root("a/b");
    QTest::newRow("the root itself") << Root("a") << Root("") << Root("");
    QTest::newRow("missing folder") << Root("a") << "nope"
                                    << "";
    QTest::newRow("a file") << ""
                            << "file.txt"
                            << "";
    QTest::newRow("outside the root") << Root("a") << Path("outside") << "";
    // Without a selection the text starts at the root, home/Videos. Two steps up reach the
    // temporary folder, where outside does exist, so it is refused for its place and not for being
    // missing.
    QTest::newRow("climbing out of the root") << ""
                                              << "../../outside"
                                              << "";
    // Folder a was selected, yet an emptied field chooses nothing: the text decides, not the
    // earlier selection.
    QTest::newRow("nothing typed") << Root("a") << ""
                                   << "";
  }
  void typedTextNamesTheFolder() {
    QFETCH(QString, selected);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    FolderPickerDialog dialog(Root(""), selected, kPickerFlags);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* field = TextFieldOf(&dialog);
    field->selectAll();
    // The field opens holding the selected path, so it is emptied by key first and the text is
    // typed as a user would do it.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, typed);
    QCOMPARE(dialog.chosenFolder(), chosen);
    QCOMPARE(ButtonOf(&dialog, QDialogButtonBox::Ok)->isEnabled(), !chosen.isEmpty());
    QTest::keyClick(field, Qt::Key_Return);  // OK is the default button
    QCOMPARE(dialog.result(), chosen.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
    // A dialog that has not finished also reports 0, the value of Rejected, so visibility is what
    // shows that Return left a refused dialog open.
    QCOMPARE(dialog.isVisible(), chosen.isEmpty());
  }

  void newFolderIsMadeInTheSelectedFolderAndNamedInPlace() {
    QTemporaryDir root;
    // The default name is taken beforehand, so the new folder has to become "新建文件夹 (2)".
    QVERIFY(QDir().mkpath(root.filePath("a/新建文件夹")));
    FolderPickerDialog dialog(root.path(), root.filePath("a"), kPickerFlags);
    QTreeView* tree = TreeOf(&dialog);
    // The tree lists a folder in the background, and again after each change
    // in it; a user clicks and types slower than that.
    QSignalSpy listed(FilesOf(tree), &QFileSystemModel::directoryLoaded);
    const QVariantList folderA{root.filePath("a")};
    dialog.show();
    QTRY_VERIFY(listed.contains(folderA));
    // Drops the first listing, so that the wait after the click can be met only by the listing
    // that follows the new folder.
    listed.clear();

    NewFolderButtonOf(&dialog)->click();
    const QString made = root.filePath("a/新建文件夹 (2)");
    // Checked without waiting: the folder must exist by the time the click returns.
    QVERIFY(QFileInfo(made).isDir());
    QCOMPARE(dialog.selectedFolder(), made);
    QTRY_VERIFY(listed.contains(folderA));
    // The new folder's name is open for editing in the tree.
    auto* nameEditor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The dialog has a line edit of its own for the path, so the focused one must also lie inside
    // the tree to be the name editor.
    QVERIFY(nameEditor && tree->isAncestorOf(nameEditor));
    // With all of it selected, the inserted text replaces the proposed name instead of adding to
    // it.
    nameEditor->selectAll();
    nameEditor->insert(QStringLiteral("片段"));  // as an input method enters it
    QTest::keyClick(nameEditor, Qt::Key_Return);
    const QString renamed = root.filePath("a/片段");
    QTRY_VERIFY(QFileInfo(renamed).isDir());
    QVERIFY(!QFileInfo::exists(made));
    // The selection must follow the folder to its new name, and the text field and the chosen
    // folder with it; the old path no longer exists.
    QTRY_COMPARE(dialog.selectedFolder(), renamed);
    QCOMPARE(TextFieldOf(&dialog)->text(), renamed);
    QCOMPARE(dialog.chosenFolder(), renamed);
  }

  void newFolderWithoutSelectionGoesIntoTheRoot() {
    QTemporaryDir root;
    FolderPickerDialog dialog(root.path(), QString(), kPickerFlags);
    // The dialog is not shown here, so making and selecting the folder must work without a visible
    // tree. The root is empty, so the default name needs no number.
    NewFolderButtonOf(&dialog)->click();
    QVERIFY(QFileInfo(root.filePath("新建文件夹")).isDir());
    QCOMPARE(dialog.selectedFolder(), root.filePath("新建文件夹"));
  }

  // Each flag has a row of its own, so that neither control can come to depend on the other's
  // flag.
  void flagsChooseTheTextFieldAndTheNewFolderButton_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("textField");
    QTest::addColumn<bool>("newFolderButton");
    QTest::newRow("none") << 0 << false << false;
    QTest::newRow("text field") << 0x10 << true << false;
    QTest::newRow("new folder button") << 0x40 << false << true;
    QTest::newRow("both, as the buttons pass them") << kPickerFlags << true << true;
  }
  void flagsChooseTheTextFieldAndTheNewFolderButton() {
    QFETCH(int, flags);
    QFETCH(bool, textField);
    QFETCH(bool, newFolderButton);
    FolderPickerDialog dialog(Root(""), Root("c"), flags);
    // isVisible is false for a child of a window that is not shown, so the dialog is shown before
    // the controls are checked.
    dialog.show();
    QCOMPARE(TextFieldOf(&dialog)->isVisible(), textField);
    QCOMPARE(NewFolderButtonOf(&dialog)->isVisible(), newFolderButton);
    // The selected folder counts as chosen even while the text field is hidden.
    QCOMPARE(dialog.chosenFolder(), Root("c"));
  }

  void rootIsTheVideosFolderWhenThereIsOne() {
    QCOMPARE(PickerRootPath(kVideosFolderRoot), Root(""));
    // A root number other than kVideosFolderRoot means the whole file system.
    QCOMPARE(PickerRootPath(5), QStringLiteral("/"));
    // The folder outside has no Videos in it, so the root must fall back to "/". HOME belongs to
    // the whole process and is put back afterwards.
    qputenv("HOME", QFile::encodeName(Path("outside")));  // a home without videos
    QCOMPARE(PickerRootPath(kVideosFolderRoot), QStringLiteral("/"));
    qputenv("HOME", QFile::encodeName(Path("home")));
  }

  // Not a check: saves a picture of the picker when FLARNOM_PICKER_SCREENSHOT
  // names a file (scripts/picker-screenshot runs it under Xvfb).
  void screenshot() {
    const QString target = qEnvironmentVariable("FLARNOM_PICKER_SCREENSHOT");
    if (target.isEmpty()) QSKIP("no screenshot asked for");
    const QString videos = Path("shot/Videos");
    for (const char* folder : {"电影/2023", "电影/2024", "纪录片", "动画/宫崎骏"}) {
      QVERIFY(QDir(videos).mkpath(QString::fromUtf8(folder)));
    }
    FolderPickerDialog dialog(videos, videos + "/电影/2024", kPickerFlags);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(1500);  // the tree loads its folders
    // execute returns the command's exit code, or a negative value if it could not be started, so
    // a missing import command fails here too.
    QCOMPARE(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"),
                                                          QString::number(dialog.winId()), target}),
             0);
  }

 private:
  // cleanPath drops a trailing slash, so Root("") gives home/Videos without one, in the same form
  // as the paths the dialog returns.
  QString Path(const QString& relative) const { return QDir::cleanPath(temp_.filePath(relative)); }
  // A folder below the user's videos folder, the picker's root.
  QString Root(const QString& relative) const { return Path("home/Videos/" + relative); }

  // Runs the picker as the folder buttons do, with `act` playing the user.
  QString Browse(QString& browseRoot, const std::function<void(QDialog*)>& act) {
    // BrowseForFolder blocks until the dialog closes, so the user's part is queued first and runs
    // inside its modal loop. The captured references stay valid because this call has not returned
    // by then.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      act(dialog);
      if (dialog->isVisible()) dialog->reject();  // a failed step must not hang the test
    });
    // browseRoot is the caller's own variable, which lets a test see whether the picker changed
    // it.
    return BrowseForFolder(nullptr, kVideosFolderRoot, kPickerFlags, browseRoot);
  }

  QTemporaryDir temp_;
};

}  // namespace flarnom

QTEST_MAIN(flarnom::FolderPickerTest)
#include "folder_picker_uitest.moc"
