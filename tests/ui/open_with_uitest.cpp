// "Open with Flarnom": the folder a command line names, the window taking it
// as its source, and a later copy handing its folder to the running one over
// the guard's socket (and nobody else getting anything through it).

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <future>
#include <memory>

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "core/run_observer.h"
#include "ui/flat_button.h"
#include "ui/folder_argument.h"
#include "ui/guard_key.h"
#include "ui/hand_over_message.h"
#include "ui/main_window.h"
#include "ui/single_instance_guard.h"
#include "ui/source_requests.h"
#include "ui/start_arguments.h"
#include "ui/start_up.h"

namespace flarnom {
namespace {

// Bounds each wait for a started program to finish, and the polling for the first copy's socket.
constexpr int kStartTimeoutMs = 30000;  // a sanitised program on a busy machine
// Serves as the group number as well as the user number of the child in AskAsNobody. The calls
// take bare numbers, so no account with this number has to exist.
constexpr uid_t kNobody = 65534;

using Kind = FolderArgument::Kind;

QStringList ListEntries(const QListWidget& list) {
  QStringList entries;
  for (int i = 0; i < list.count(); ++i) entries << list.item(i)->text();
  return entries;
}

// Works on its own copy, so a comparison does not hang on the order in which the list was filled
// and the caller's list stays as it was.
QStringList Sorted(QStringList list) {
  list.sort();
  return list;
}

QStringList HistoryOf(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

// Holds a fake run until the test lets it go, so a request meets the run.
struct Hold {
  // Must stay above `released`, whose initialiser uses it: members are initialised in the order
  // they are declared. It can be set only once; a second set_value throws.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
};

// What a process of another user gets from the guard's socket: "refused" when
// it cannot connect, else what the running copy answered to `line`.
QByteArray AskAsNobody(const QString& serverPath, const QByteArray& line) {
  // The child writes what it got into this pipe, and the parent reads it only after the child has
  // ended. An answer too big for the pipe's buffer would hold the child in write until the
  // deadline.
  int answer[2];
  if (::pipe(answer) != 0) return "<no pipe>";
  // The child leaves through _exit on every path, so it never runs the test program's exit
  // handlers or flushes output buffers it inherited from the parent.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. Clearing the supplementary groups first keeps the child from reaching the socket
    // through a group of root's.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(1);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(serverPath);
    // The zeroed address supplies the terminating NUL, provided the path is shorter than sun_path.
    std::memcpy(address.sun_path, path.constData(), path.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      // The `- 1` below leaves out the terminating NUL, so the parent gets exactly the seven
      // letters that the test compares with.
      const char refused[] = "refused";
      ::_exit(::write(answer[1], refused, sizeof refused - 1) > 0 ? 0 : 1);
    }
    if (::write(fd, line.constData(), line.size()) != line.size()) ::_exit(1);
    char buffer[64];
    // Ends when the other side closes the connection, so a running copy that neither answers nor
    // hangs up keeps the child here until the parent's deadline kills it.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
      if (::write(answer[1], buffer, n) != n) ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(answer[1]);
  // The running copy answers on this thread's event loop while the child waits.
  int status = 0;
  QDeadlineTimer deadline(10000);
  // WNOHANG returns 0 while the child still runs. A blocking wait would deadlock: the child would
  // wait for an answer that this very thread has to give.
  while (::waitpid(child, &status, WNOHANG) != child) {
    if (deadline.hasExpired()) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return "<child hung>";
    }
    // Runs the event loop for a moment, which is what lets the guard accept the child and read
    // from it.
    QTest::qWait(20);
  }
  QByteArray got;
  char buffer[64];
  // The child has ended and the parent's own write end is closed, so the loop meets end of file
  // instead of blocking.
  for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
  ::close(answer[0]);
  // An empty result therefore has one meaning: the child connected, sent the whole line and got
  // nothing back. Every failure of the helper itself gives a text in angle brackets.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? got : "<child failed>";
}

}  // namespace

// Qt Test runs each private slot as a test, with initTestCase first and a slot ending in _data
// supplying the rows for its namesake. The tests share the fixture tree, but take their own guard
// key from freshKey or their own window from openWindow, so no state of a guard or window passes
// from one to the next.
class OpenWithTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(tree_.isValid());
    QVERIFY(runtime_.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    QVERIFY(QDir(tree_.path()).mkpath(QStringLiteral("photos/2024")));
    // The name is awkward on purpose: a bare # would start a fragment in a URI, and the literal
    // %20 turns into a space if it is decoded once too often.
    QVERIFY(QDir(tree_.path()).mkpath(QStringLiteral("名 字 %20 #")));
    // The files stay empty, since the tests look only at names and extensions. The folders are
    // made first because opening a file for writing does not create its parent.
    for (const char* file :
         {"photos/a.jpg", "photos/b.txt", "photos/2024/c.png", "note.txt", "名 字 %20 #/d.mp4"}) {
      QFile made(tree_.filePath(QString::fromUtf8(file)));
      QVERIFY(made.open(QIODevice::WriteOnly));
    }
  }

  void startArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    // The action travels as an int, so the enum needs no registration as a Qt metatype.
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("unknown");
    using A = StartArguments::Action;
    QTest::newRow("none") << QStringList{} << int(A::kRun) << QStringList{} << "";
    // Paths come back just as typed, URIs included; turning them into folders is left to
    // ChooseFolder.
    QTest::newRow("folders in order") << QStringList{"/a", "b", "file:///c"} << int(A::kRun)
                                      << QStringList{"/a", "b", "file:///c"} << "";
    QTest::newRow("help among folders")
        << QStringList{"/a", "--help"} << int(A::kHelp) << QStringList{"/a"} << "";
    // The unknown option is still recorded although help decides the action, so `action` and
    // `unknownOption` have to be checked separately.
    QTest::newRow("help wins over an unknown option")
        << QStringList{"--frob", "-h"} << int(A::kHelp) << QStringList{} << "--frob";
    QTest::newRow("version") << QStringList{"-V"} << int(A::kVersion) << QStringList{} << "";
    // Reading goes on past the unknown option: "/a" is still collected, while "-x" stays the one
    // reported although "--y" follows.
    QTest::newRow("unknown option")
        << QStringList{"-x", "/a", "--y"} << int(A::kUnknownOption) << QStringList{"/a"} << "-x";
    // The "--" itself is not among the paths.
    QTest::newRow("after --, a dash starts a name")
        << QStringList{"--", "--help", "-x"} << int(A::kRun) << QStringList{"--help", "-x"} << "";
    QTest::newRow("a lone dash is a name")
        << QStringList{"-"} << int(A::kRun) << QStringList{"-"} << "";
  }
  void startArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QStringList, paths);
    QFETCH(QString, unknown);
    const StartArguments read = ReadStartArguments(arguments);
    QCOMPARE(int(read.action), action);
    QCOMPARE(read.paths, paths);
    QCOMPARE(read.unknownOption, unknown);
  }

  // Paths are relative to the fixture tree; "~" stands for its path.
  void chooseFolder_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    const QString odd = QStringLiteral("名 字 %20 #");
    // Encoding writes the % of the name as %25, so its literal %20 travels as %2520 and must be
    // decoded exactly once. The result is pure ASCII, which makes fromLatin1 lossless.
    const QString oddUri =
        QString::fromLatin1(QUrl::fromLocalFile(tree_.filePath(odd)).toEncoded(QUrl::FullyEncoded));
    QTest::newRow("nothing") << QStringList{} << int(Kind::kNone) << "";
    QTest::newRow("absolute folder") << QStringList{"~/photos"} << int(Kind::kFolder) << "~/photos";
    QTest::newRow("relative folder, cleaned")
        << QStringList{"photos/2024/../"} << int(Kind::kFolder) << "~/photos";
    QTest::newRow("a file stands for its folder")
        << QStringList{"photos/a.jpg"} << int(Kind::kFolder) << "~/photos";
    QTest::newRow("URI with escapes of a space, a % and Chinese")
        << QStringList{oddUri} << int(Kind::kFolder) << "~/" + odd;
    // The host "localhost" counts as this machine. The "/" passed to toPercentEncoding keeps the
    // slashes as they are; note.txt lies at the top of the tree, so the folder is the tree itself.
    QTest::newRow("URI of a file, localhost")
        << QStringList{"file://localhost" +
                       QUrl::toPercentEncoding(tree_.filePath("note.txt"), "/")}
        << int(Kind::kFolder) << "~";
    // This row and the three after it fix the ranking: an existing folder beats a file, a file
    // beats a missing path, and within one rank the first argument wins. Position alone does not
    // decide.
    QTest::newRow("a later folder wins over an earlier file")
        << QStringList{"note.txt", "photos/2024"} << int(Kind::kFolder) << "~/photos/2024";
    QTest::newRow("the first of two folders")
        << QStringList{"photos/2024", "photos"} << int(Kind::kFolder) << "~/photos/2024";
    QTest::newRow("a file wins over an earlier missing path")
        << QStringList{"gone", "photos/a.jpg"} << int(Kind::kFolder) << "~/photos";
    QTest::newRow("missing: the first one named")
        << QStringList{"gone", "~/also-gone"} << int(Kind::kMissing) << "~/gone";
    // The nearest thing that exists here is a file, yet its folder is not taken in place of the
    // path.
    QTest::newRow("a path that runs through a file is missing")
        << QStringList{"note.txt/x"} << int(Kind::kMissing) << "~/note.txt/x";
    // A foreign scheme, a foreign host and an escaped NUL give kNone with an empty path, not
    // kMissing as a local path that does not exist does.
    QTest::newRow("URIs of other places are passed over")
        << QStringList{"sftp://host/photos", "file://elsewhere/tmp", "file:///tmp%00x"}
        << int(Kind::kNone) << "";
    QTest::newRow("an empty argument is passed over")
        << QStringList{"", "photos"} << int(Kind::kFolder) << "~/photos";
  }
  void chooseFolder() {
    QFETCH(QStringList, arguments);
    QFETCH(int, kind);
    QFETCH(QString, path);
    for (QString& argument : arguments) argument.replace(QStringLiteral("~"), tree_.path());
    // The second argument is the folder that relative paths are resolved against, so
    // "photos/2024/../" becomes the tree's photos folder.
    const FolderArgument chosen = ChooseFolder(arguments, tree_.path());
    QCOMPARE(int(chosen.kind), kind);
    QCOMPARE(chosen.path, path.replace(QStringLiteral("~"), tree_.path()));
  }

  void requestLines_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("folder");
    // A raw line break would end the request early, and an unescaped %2F would come back as a
    // slash, so both have to be escaped by OpenFolderLine and restored by ReadRequestLine.
    const QString odd = QStringLiteral("/tmp/名\n字 %2F");
    // An accepted request with an empty folder is the one that only asks the window to come
    // forward.
    QTest::newRow("come forward") << QByteArray("come-forward\n") << true << "";
    QTest::newRow("a folder with a line break, Chinese and %")
        << OpenFolderLine(odd) << true << odd;
    QTest::newRow("not absolute") << QByteArray("open tmp\n") << false << "";
    QTest::newRow("empty path") << QByteArray("open \n") << false << "";
    QTest::newRow("a NUL escaped") << QByteArray("open /tmp%00/x\n") << false << "";
    // The line end must be the last byte and the only one of its kind; a second request after the
    // first spoils the whole message instead of being cut off.
    QTest::newRow("a raw line break inside") << QByteArray("open /tmp\nopen /etc\n") << false << "";
    // With the slash the path has PATH_MAX + 1 characters, one more than PATH_MAX.
    QTest::newRow("longer than a path")
        << OpenFolderLine("/" + QString(PATH_MAX, QLatin1Char('a'))) << false << "";
    QTest::newRow("no line end") << QByteArray("open /tmp") << false << "";
    QTest::newRow("another word") << QByteArray("run /tmp\n") << false << "";
    QTest::newRow("come forward and more") << QByteArray("come-forward\nx") << false << "";
  }
  void requestLines() {
    QFETCH(QByteArray, line);
    QFETCH(bool, accepted);
    QFETCH(QString, folder);
    const std::optional<HandOverRequest> request = ReadRequestLine(line);
    QCOMPARE(request.has_value(), accepted);
    // In the refused rows the folder column is only a filler and is not compared.
    if (request) QCOMPARE(request->folder, folder);
  }

  void aHandedOverFolderReachesTheRunningCopy() {
    const GuardKey key = freshKey();
    SingleInstanceGuard running(key);
    QVERIFY(running.Claim());
    QSignalSpy forward(&running, &SingleInstanceGuard::comeForwardRequested);
    QSignalSpy folders(&running, &SingleInstanceGuard::folderHandedOver);
    SingleInstanceGuard later(key);
    // Both guards live in this process, and still the second claim on the same key fails while the
    // first guard exists.
    QVERIFY(!later.Claim());
    const QString odd = tree_.filePath(QStringLiteral("名 字 %20 #"));
    // The counts below are read with no further wait, so the running guard must have dealt with
    // the request by the time this call returns.
    QVERIFY(later.HandOverFolder(odd));
    // Handing over a folder gives one signal of each kind: the window is asked forward as well as
    // given the folder.
    QCOMPARE(forward.size(), 1);
    QCOMPARE(folders.size(), 1);
    QCOMPARE(folders.first().first().toString(), odd);
  }

  // Whatever else reaches the socket is dropped unanswered, and the running
  // copy goes on answering the next caller.
  void whatIsNotARequestIsDropped_data() {
    QTest::addColumn<QByteArray>("sent");
    // Without a line end the guard cannot wait for the line to be complete; it has to give up on
    // length alone.
    QTest::newRow("longer than any request, no line end")
        << QByteArray(4 * kLongestRequestLine, 'a');
    // This has the shape of a proper request but is seven bytes over kLongestRequestLine: six for
    // "open /" and one for the line end.
    QTest::newRow("longer than any request, with a line end")
        << "open /" + QByteArray(kLongestRequestLine, 'a') + "\n";
    QTest::newRow("a relative path") << QByteArray("open etc\n");
    QTest::newRow("another word") << QByteArray("exec /bin/sh\n");
  }
  void whatIsNotARequestIsDropped() {
    QFETCH(QByteArray, sent);
    const GuardKey key = freshKey();
    SingleInstanceGuard running(key);
    QVERIFY(running.Claim());
    QSignalSpy forward(&running, &SingleInstanceGuard::comeForwardRequested);
    QSignalSpy folders(&running, &SingleInstanceGuard::folderHandedOver);

    QLocalSocket caller;
    caller.connectToServer(key.serverPath);
    QVERIFY(caller.waitForConnected(1000));
    caller.write(sent);
    // Waits with the event loop running, which the guard needs on this same thread to read the
    // bytes and hang up.
    QTRY_COMPARE(caller.state(), QLocalSocket::UnconnectedState);
    // Bytes that arrived before the hang-up would still be readable now, so an empty result shows
    // that no answer was sent.
    QCOMPARE(caller.readAll(), QByteArray());
    QCOMPARE(forward.size(), 0);
    QCOMPARE(folders.size(), 0);

    // Hands over without claiming first, since `running` still holds the key. The folder arriving
    // shows that the dropped caller did not stop the guard from listening.
    SingleInstanceGuard later(key);
    QVERIFY(later.HandOverFolder(tree_.path()));
    QCOMPARE(folders.size(), 1);
  }

  // A caller that connects and says nothing is let go after a while.
  void aSilentCallerIsLetGo() {
    const GuardKey key = freshKey();
    SingleInstanceGuard running(key);
    QVERIFY(running.Claim());
    QLocalSocket caller;
    caller.connectToServer(key.serverPath);
    QVERIFY(caller.waitForConnected(1000));
    // Ten seconds replace the usual five of QTRY_COMPARE; the guard's own patience must end within
    // them.
    QTRY_COMPARE_WITH_TIMEOUT(caller.state(), QLocalSocket::UnconnectedState, 10000);
  }

  // Another user cannot reach the socket in the private folder; and where a
  // folder lets them (made open here on purpose), the running copy still
  // takes nothing from them.
  void anotherUserGetsNothingThrough() {
    if (::geteuid() != 0) QSKIP("needs root to run a child as nobody");
    const GuardKey key = freshKey();
    SingleInstanceGuard running(key);
    QVERIFY(running.Claim());
    QSignalSpy folders(&running, &SingleInstanceGuard::folderHandedOver);
    const QByteArray request = OpenFolderLine(QStringLiteral("/tmp"));

    // freshKey leaves the folder to its owner alone, so the child cannot even reach the socket
    // file.
    QCOMPARE(AskAsNobody(key.serverPath, request), QByteArray("refused"));

    const QString folder = QFileInfo(key.serverPath).path();
    // Connecting needs search permission on each folder of the path and write permission on the
    // socket, so all three are opened; otherwise the second attempt would be refused just like the
    // first.
    for (const QString& open : {runtime_.path(), folder, key.serverPath}) {
      QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    }
    const QByteArray answer = AskAsNobody(key.serverPath, request);
    // Closed again before the results are compared, because a failing QCOMPARE leaves the method
    // at once and the folders would stay open to everybody.
    for (const QString& open : {runtime_.path(), folder}) {
      QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0700), 0);
    }
    QCOMPARE(answer, QByteArray());  // connected, and not answered
    QCOMPARE(folders.size(), 0);
  }

  // The window takes a folder from outside as one chosen with the source
  // picker: the box, its history and the extension list of a real survey.
  void theWindowTakesTheFolderAsItsSource_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("notice");
    // The .png lies in photos/2024, so this row also shows that the survey goes down into
    // subfolders.
    QTest::newRow("folder") << "~/photos"
                            << "~/photos" << QStringList{".jpg", ".png", ".txt"} << "";
    QTest::newRow("file") << "~/名 字 %20 #/d.mp4"
                          << "~/名 字 %20 #" << QStringList{".mp4"} << "";
    // The window must stay on the folder it had before, and the notice must name the missing path
    // in full.
    QTest::newRow("missing") << "~/gone"
                             << "~/before" << QStringList{".keep"}
                             << "找不到要打开的文件夹：\n~/gone";
  }
  void theWindowTakesTheFolderAsItsSource() {
    QFETCH(QString, given);
    QFETCH(QString, source);
    QFETCH(QStringList, entries);
    QFETCH(QString, notice);
    const auto inTree = [this](QString text) {
      return text.replace(QStringLiteral("~"), tree_.path());
    };
    QVERIFY(QDir().mkpath(inTree("~/before")));
    // The temporary QFile closes as the statement ends, leaving an empty file whose extension no
    // other folder of the tree has.
    QFile(inTree("~/before/x.keep")).open(QIODevice::WriteOnly);

    Tfrmmain& window = openWindow();
    SourceRequests* requests = SourceRequests::Of(&window);
    // Asking again for the same window must give the same object, or a replaced showNotice and a
    // waiting folder would be lost between callers.
    QCOMPARE(SourceRequests::Of(&window), requests);
    QStringList notices;
    // Replaced before the first Take, so each notice lands in the list where the test can compare
    // it.
    requests->showNotice = [&notices](const QString& text) { notices << text; };
    requests->Take(inTree("~/before"));
    // Gives the window a known source and list and lets that survey end, so the next Take meets an
    // idle window and the "missing" row has something to keep.
    QTRY_COMPARE(ListEntries(*window.clb1), QStringList{".keep"});
    QTRY_VERIFY(!window.IsRunning());

    requests->Take(inTree(given));
    QTRY_VERIFY(!window.IsRunning());
    QTRY_COMPARE(Sorted(ListEntries(*window.clb1)), entries);
    QCOMPARE(window.edit1->currentText(), inTree(source));
    QVERIFY(HistoryOf(*window.edit1).contains(inTree(source)));
    QCOMPARE(notices, notice.isEmpty() ? QStringList{} : QStringList{inTree(notice)});
  }

  // While a pass works the window keeps it, and says why the folder was not
  // taken; while a survey lists a folder, the next folder waits for its end.
  void aBusyWindowKeepsItsPass() {
    Tfrmmain& window = openWindow();
    SourceRequests* requests = SourceRequests::Of(&window);
    QStringList notices;
    requests->showNotice = [&notices](const QString& text) { notices << text; };
    const QString first = tree_.filePath(QStringLiteral("photos"));
    const QString second = tree_.filePath(QStringLiteral("photos/2024"));
    requests->Take(first);
    QTRY_VERIFY(!window.IsRunning());
    auto hold = std::make_shared<Hold>();
    // The plan returns at once and the pass below only waits, so the click sets off a run without
    // any file being worked on.
    window.runPlan = [](const RunRequest&, OperationState&, RunObserver&) { return RunResult{}; };
    // The lambda holds its own share of `hold`, so the promise stays alive for as long as the
    // window keeps the callback. The wait blocks the run, not the window, or the test could never
    // get to set_value.
    window.runPass = [hold](const RunRequest&, OperationState&, RunObserver& observer) {
      observer.RunBegun(RunStage::Pass, kProgressMaximum);
      hold->released.wait();
      return RunResult{};
    };
    // Answers yes to any question the window puts, as nobody is there to click.
    window.askQuestion = [](const QString&) { return true; };
    // Just an existing folder outside the source tree.
    window.edit2->setEditText(settings_.path());
    window.FlatButton2->click();
    // IsRunning is also true during a survey, so both conditions are needed to know that the pass
    // itself has begun.
    QTRY_VERIFY(window.IsRunning() && !window.IsSurveying());

    requests->Take(second);
    // Checked without waiting: the refusal is told during Take, not when the pass ends.
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(second) && notices.first().contains(QStringLiteral("任务")),
             qPrintable(notices.first()));
    hold->release.set_value();
    QTRY_VERIFY(!window.IsRunning());
    QTest::qWait(300);  // nothing was left waiting
    // The refused folder was dropped for good; one kept for later would have replaced the source
    // once the pass ended.
    QCOMPARE(window.edit1->currentText(), first);
  }

  void aFolderWaitsForTheSurveyUnderWay() {
    Tfrmmain& window = openWindow();
    auto hold = std::make_shared<Hold>();
    window.runSurvey = [hold](std::string_view source, ExtensionList& list, RunObserver& observer) {
      observer.RunBegun(RunStage::Survey, kProgressMaximum);
      // Only the first folder ends in "photos"; "photos/2024" does not, so its survey runs
      // straight through. The made-up extensions tell which of the two filled the list.
      if (source.ends_with("photos")) hold->released.wait();
      list.Add(source.ends_with("photos") ? ".held" : ".next");
      list.TickAll(true);
      return RunResult{};
    };
    SourceRequests* requests = SourceRequests::Of(&window);
    QStringList notices;
    requests->showNotice = [&notices](const QString& text) { notices << text; };
    const QString second = tree_.filePath(QStringLiteral("photos/2024"));
    requests->Take(tree_.filePath(QStringLiteral("photos")));
    QTRY_VERIFY(window.IsSurveying());
    requests->Take(second);
    // Leaves time for a wrong reaction: the second folder must neither break off the survey nor
    // replace it.
    QTest::qWait(300);
    QVERIFY(window.IsSurveying());
    hold->release.set_value();
    // The list holds ".next" alone, so the second survey replaced the result of the first instead
    // of adding to it.
    QTRY_COMPARE(ListEntries(*window.clb1), QStringList{".next"});
    QCOMPARE(window.edit1->currentText(), second);
    QCOMPARE(notices, QStringList{});
  }

  // A folder that comes while a dialog holds the window waits for it, and
  // only the latest one is taken.
  void aFolderWaitsForTheDialogToClose() {
    Tfrmmain& window = openWindow();
    SourceRequests* requests = SourceRequests::Of(&window);
    const QString before = window.edit1->currentText();
    const QString latest = tree_.filePath(QStringLiteral("photos/2024"));
    QDialog dialog(&window);
    dialog.setModal(true);
    QString sourceWhileOpen;
    // exec has its own event loop, so this timer fires only once the dialog is open, and both
    // folders arrive while it holds the window.
    QTimer::singleShot(0, &dialog, [&] {
      requests->Take(tree_.filePath(QStringLiteral("photos")));
      requests->Take(latest);
      // Half a second is given for a folder to be taken too early. The source is only noted here
      // and compared after exec, because a failing QCOMPARE in the lambda would leave just the
      // lambda and the dialog would never close.
      QTimer::singleShot(500, &dialog, [&] {
        sourceWhileOpen = window.edit1->currentText();
        dialog.accept();
      });
    });
    dialog.exec();
    QCOMPARE(sourceWhileOpen, before);
    QTRY_COMPARE(window.edit1->currentText(), latest);
    // A lone .png comes from photos/2024; had the earlier folder won, .jpg and .txt would be
    // listed too.
    QTRY_COMPARE(ListEntries(*window.clb1), QStringList{".png"});
  }

  void theProgramPrintsItsHelpAndVersionWithoutADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");
    // The folder before --help shows that help is printed even when there is something to open.
    QTest::newRow("help") << QStringList{"/tmp", "--help"} << 0 << "first folder is taken";
    // Only the start of the version is compared, so a change after the first dot does not break
    // the row.
    QTest::newRow("version") << QStringList{"-V"} << 0 << "flarnom 1.";
  }
  void theProgramPrintsItsHelpAndVersionWithoutADisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go too: a value such as offscreen would let a graphical start succeed
    // without a display, and the test would show nothing.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(QString::fromLatin1(name));
    }
    copy.setProcessEnvironment(environment);
    copy.start(QStringLiteral(FLARNOM_APP_PATH), arguments);
    QVERIFY(copy.waitForFinished(kStartTimeoutMs));
    // Comes before the exit code, which means something only when the process did not crash.
    QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy.exitCode(), exitCode);
    QVERIFY2(QString::fromUtf8(copy.readAllStandardOutput()).contains(printed),
             qPrintable(printed));
  }

  void anUnknownOptionIsRefused() {
    QProcess copy;
    copy.start(QStringLiteral(FLARNOM_APP_PATH), {QStringLiteral("--frob"), tree_.path()});
    QVERIFY(copy.waitForFinished(kStartTimeoutMs));
    QCOMPARE(copy.exitCode(), 2);
    QVERIFY(copy.readAllStandardError().contains("--frob"));
  }

  // Real copies of the program: the first takes the folder on its command
  // line (relative to where it starts), a later one hands its own over and
  // ends without a message. The source each window had is in its settings.
  void realCopiesOpenAndHandOverTheirFolders() {
    QTemporaryDir home;
    const QString program = home.filePath(QStringLiteral("flarnom"));
    // The program keeps flarnom.ini beside itself, so running a copy from a temporary folder gives
    // the test a settings file of its own. QFile::copy carries the permissions over, so the copy
    // can be executed.
    QVERIFY(QFile::copy(QStringLiteral(FLARNOM_APP_PATH), program));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const GuardKey key = freshKey();
    // The copies must arrive at the same socket path as `key`, which the test built from the
    // guard's class, title and this folder; the polling below depends on it.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QFileInfo(key.serverPath).path());

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setWorkingDirectory(tree_.filePath(QStringLiteral("photos")));
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(program, {QStringLiteral("a.jpg")});
    QVERIFY(first.waitForStarted());
    // Being able to connect shows that the first copy listens. Each try uses a new socket that
    // says nothing and closes when the lambda returns.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&key] {
          QLocalSocket socket;
          socket.connectToServer(key.serverPath);
          return socket.waitForConnected(200);
        }(),
        kStartTimeoutMs);
    const QString settings = home.filePath(QStringLiteral("flarnom.ini"));
    const QString handed = tree_.filePath(QStringLiteral("名 字 %20 #"));

    QProcess later;
    later.setProcessEnvironment(environment);
    later.setWorkingDirectory(tree_.path());
    later.setProcessChannelMode(QProcess::ForwardedChannels);
    // Handed over as a file URI, so the odd name goes through decoding in the later copy and then
    // through the request line to the first.
    later.start(program, {QString::fromLatin1(QUrl::fromLocalFile(handed).toEncoded())});
    const bool laterEnded = later.waitForFinished(kStartTimeoutMs);  // no message waits
    if (!laterEnded) later.kill();
    QVERIFY(laterEnded);
    QCOMPARE(later.exitCode(), 0);

    QTest::qWait(2000);  // the first lists its folder before it takes the one handed over
    QCOMPARE(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
    // The settings are read only after the first copy has ended, so the file holds what it last
    // saved.
    QVERIFY(first.waitForFinished(kStartTimeoutMs));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // The settings file is in GBK; both folders' names are ASCII but the last.
    QVERIFY2(saved.contains(QFile::encodeName(tree_.filePath(QStringLiteral("photos")))),
             saved.constData());
    // The line end is part of the text looked for, so the value must be exactly the handed-over
    // folder and not merely begin with it. The name is spelled in GBK bytes because the file is.
    QVERIFY2(
        saved.contains("yuan=" + QFile::encodeName(tree_.path()) + "/\xc3\xfb \xd7\xd6 %20 #\r\n"),
        saved.constData());
  }

 private:
  // Makes a new folder under runtime_ for each call, numbered 1, 2 and so on, so guards of
  // different tests never meet on one socket. Only the owner may enter it, which
  // anotherUserGetsNothingThrough relies on for its first attempt.
  GuardKey freshKey() {
    const QString folder = QDir(runtime_.path()).filePath(QString::number(++keys_));
    QDir().mkpath(folder);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return GuardKeyFor(QString::fromLatin1(kGuardClass), QString::fromLatin1(kGuardTitle), folder);
  }

  // A window on a settings file of its own, with the real survey.
  Tfrmmain& openWindow() {
    // The old window goes before its settings file is removed, so whatever it saves while closing
    // cannot reach the new one. References from an earlier openWindow are dead from here on.
    window_.reset();
    QFile::remove(settings_.filePath(QStringLiteral("flarnom.ini")));
    window_ = std::make_unique<Tfrmmain>(settings_.filePath(QStringLiteral("flarnom.ini")));
    window_->showError = [](const QString& text) { qWarning("error: %s", qPrintable(text)); };
    window_->show();
    return *window_;
  }

  // Declared before window_, and so destroyed after it: the folders are still there while the last
  // window closes.
  QTemporaryDir tree_, runtime_, settings_;
  std::unique_ptr<Tfrmmain> window_;
  int keys_ = 0;
};

}  // namespace flarnom

// Creates the application object, runs the slots and returns the number of failures. The moc file
// is included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(flarnom::OpenWithTest)
#include "open_with_uitest.moc"
