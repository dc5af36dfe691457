// The start-up guard: in process for the order of its steps, and with real
// copies of the program for the claim, a crashed copy and a start race.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <memory>
#include <vector>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "ui/application_title.h"
#include "ui/guard_key.h"
#include "ui/single_instance_guard.h"
#include "ui/start_up.h"

#include "x_session.h"  // last: it includes Xlib

namespace flarnom {
namespace {

constexpr int kStartTimeoutMs = 30000;  // a sanitised program on a busy machine

// The folder keeps one test's guards apart from another's, and the title keeps versions apart: two
// keys made with the same folder and title compete for the same claim.
GuardKey KeyIn(const QString& folder, const char* title = kGuardTitle) {
  return GuardKeyFor(QString::fromLatin1(kGuardClass), QString::fromLatin1(title), folder);
}

// Asks whether a process is listening, not whether the socket file exists: the file a killed copy
// leaves behind refuses the connection, so this gives false for it. The probing socket closes on
// return.
bool ServerAnswers(const GuardKey& key) {
  QLocalSocket socket;
  socket.connectToServer(key.serverPath);
  return socket.waitForConnected(500);
}

// The processes holding a flock on the file, from /proc/locks.
QList<qint64> LockHolders(const QString& path) {
  // A missing file gives the same empty list as a file nobody has locked.
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly)) return {};
  QList<qint64> holders;
  // "1: FLOCK  ADVISORY  WRITE 1234 00:1a:5678 0 EOF"
  for (const QByteArray& line : locks.readAll().split('\n')) {
    // simplified() folds the double spaces, which would otherwise split into empty fields. The
    // sample line then gives fields[1] = "FLOCK", fields[4] = "1234" as the process and fields[5]
    // = "00:1a:5678". The size check drops the empty piece after the last newline.
    QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 6 || fields[1] != "FLOCK") continue;
    // The third part of the device and inode field is the inode in decimal, 5678 in the sample,
    // and is matched with the one stat reported.
    if (fields[5].split(':').value(2).toULongLong() == info.st_ino)
      holders << fields[4].toLongLong();
  }
  return holders;
}

// Copies of the program started by one test, all killed when it ends.
class Copies {
 public:
  explicit Copies(QProcessEnvironment environment) : environment_(std::move(environment)) {}
  ~Copies() {
    for (auto& copy : copies_) Kill(copy.get());
  }

  // The pointer stays owned by this object. It remains valid when further copies are started,
  // because the vector moves its unique_ptrs and not the processes they point to.
  QProcess* Start() {
    auto copy = std::make_unique<QProcess>();
    copy->setProcessEnvironment(environment_);
    copy->setStandardOutputFile(QProcess::nullDevice());
    // Error output goes through to the test's own, so that a sanitiser report or a Qt warning from
    // a copy shows up in the test log.
    copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy->start(QStringLiteral(FLARNOM_APP_PATH), {});
    copy->waitForStarted();
    copies_.push_back(std::move(copy));
    return copies_.back().get();
  }

  // kill() gives the copy no chance to clean up, which is how a crash is imitated. Waiting for its
  // end means that its lock and socket are closed on return. A copy that has already ended is
  // passed over, so the destructor can meet one that a test killed earlier.
  static void Kill(QProcess* copy) {
    if (copy->state() == QProcess::NotRunning) return;
    copy->kill();
    copy->waitForFinished();
  }

  const std::vector<std::unique_ptr<QProcess>>& all() const { return copies_; }

 private:
  QProcessEnvironment environment_;
  std::vector<std::unique_ptr<QProcess>> copies_;
};

// Name, size and time of every file beside the program.
QStringList FilesBesideProgram() {
  QStringList files;
  // Hidden files count too, and sorting by name gives two snapshots of an unchanged folder the
  // same order, so the lists can be compared directly.
  const QFileInfoList entries = QFileInfo(QStringLiteral(FLARNOM_APP_PATH))
                                    .dir()
                                    .entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo& file : entries) {
    files << QStringLiteral("%1 %2 %3")
                 .arg(file.fileName())
                 .arg(file.size())
                 .arg(file.lastModified().toMSecsSinceEpoch());
  }
  return files;
}

QList<test::XSession::TopLevel> ViewableWindowsOf(test::XSession& x, qint64 pid) {
  QList<test::XSession::TopLevel> windows;
  for (const auto& window : x.TopLevels()) {
    if (window.viewable && window.pid == pid) windows << window;
  }
  return windows;
}

// Relies on TopLevels() listing windows from bottom to top. A missing upper window has index -1
// and fails the comparison; a missing lower one would let any listed upper window pass, hence the
// contains() check.
bool StackedAbove(test::XSession& x, Window upper, Window lower) {
  QList<Window> order;
  for (const auto& window : x.TopLevels()) order << window.id;
  return order.indexOf(upper) > order.indexOf(lower) && order.contains(lower);
}

}  // namespace

// Tests within this process take a fresh folder each, so their guards don't meet. Tests with real
// copies use runtimeDir_ itself, because a copy derives its folder from the XDG_RUNTIME_DIR it
// inherits; each of them kills its copies before the next test starts.
class GuardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(runtimeDir_.isValid());
    // Copies started by the tests meet here, away from any real session.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir_.path()));
    // The tests with real copies build their key from runtimeDir_ and expect the program to arrive
    // at the same one, which holds only if GuardFolder() follows the variable just set.
    QCOMPARE(GuardFolder(), runtimeDir_.path());
    QCoreApplication::setApplicationName(kDefaultTitle);
  }

  // Qt's display name falls back on the application name, so setting it again undoes the guard
  // title left by an earlier start-up test.
  void init() { QCoreApplication::setApplicationName(kDefaultTitle); }

  void defaultTitle_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/flarnom"
                           << "flarnom";
    QTest::newRow("extension cut") << "C:/Tools/Flarnom.exe"
                                   << "Flarnom";
    // The folder goes first, then all from the first dot: "FLARNOM.1.0.3.EXE" becomes "FLARNOM",
    // and lowering the letters after the first gives "Flarnom".
    QTest::newRow("cut at the first dot") << "/opt/FLARNOM.1.0.3.EXE"
                                          << "Flarnom";
    QTest::newRow("dot in the folder only") << "/opt/v1.2/RENAMER"
                                            << "Renamer";
    // The first dot is at position 0, so nothing remains and the title is empty.
    QTest::newRow("leading dot") << "/opt/.Flarnom"
                                 << "";
    QTest::newRow("ASCII letters only") << "/opt/ÄRGER"
                                        << "Ärger";
    // The first character is 改, so the T is not an initial and is lowered like the rest.
    QTest::newRow("Chinese kept") << "/opt/改名Tool.exe"
                                  << "改名tool";
  }
  void defaultTitle() {
    QFETCH(QString, program);
    QFETCH(QString, title);
    QCOMPARE(DefaultApplicationTitle(program), title);
  }

  void firstCopyRunsItsWindowUnderTheGuardTitle() {
    SingleInstanceGuard guard(KeyIn(freshFolder()));
    QPointer<QWidget> window;
    QString titleAtCreation;
    bool later_copy_found_this_one = false;
    bool message_shown = false;
    StartUpSteps steps{[&] { message_shown = true; },
                       [&] {
                         // Recorded while the window is being made, since a title set afterwards
                         // would look the same in the check at the end.
                         titleAtCreation = QGuiApplication::applicationDisplayName();
                         auto created = std::make_unique<QWidget>();
                         // Ownership goes to RunStartUp with the returned pointer; the QPointer
                         // turns null when the widget is destroyed, and the last check reads that.
                         window = created.get();
                         return created;
                       }};
    // Queued now, but run by the event loop inside RunStartUp, when the claim is made and the
    // window exists. Closing the window ends that loop; without it the call below would not
    // return.
    QTimer::singleShot(0, [&] {
      SingleInstanceGuard later(KeyIn(lastFolder_));
      later_copy_found_this_one = !later.Claim();
      if (window) window->close();  // the user closes the main window
    });
    QCOMPARE(RunStartUp(guard, steps), 0);
    QVERIFY(!message_shown);
    QCOMPARE(titleAtCreation, QString::fromLatin1(kGuardTitle));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QString::fromLatin1(kGuardTitle));
    QVERIFY(later_copy_found_this_one);
    QVERIFY(window.isNull());  // destroyed, so its settings were written
  }

  void secondCopyShowsTheMessageBeforeBringingTheFirstForward_data() {
    QTest::addColumn<Qt::WindowStates>("firstState");
    QTest::addColumn<Qt::WindowStates>("stateAfter");
    QTest::newRow("visible") << Qt::WindowStates(Qt::WindowNoState)
                             << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized)
                               << Qt::WindowStates(Qt::WindowNoState);
    // Coming forward takes away the minimised state alone, so a window that was maximised before
    // must return maximised.
    QTest::newRow("maximised, then minimised")
        << (Qt::WindowMaximized | Qt::WindowMinimized) << Qt::WindowStates(Qt::WindowMaximized);
  }
  void secondCopyShowsTheMessageBeforeBringingTheFirstForward() {
    QFETCH(Qt::WindowStates, firstState);
    QFETCH(Qt::WindowStates, stateAfter);
    const GuardKey key = KeyIn(freshFolder());

    SingleInstanceGuard first(key);
    QVERIFY(first.Claim());
    // The second window takes the activation, so that the first one becoming active at the end
    // must come from the request.
    QWidget firstWindow, otherWindow;
    AnswerComeForwardRequests(first, &firstWindow);
    QSignalSpy requests(&first, &SingleInstanceGuard::comeForwardRequested);
    firstWindow.show();
    firstWindow.setWindowState(firstState);
    otherWindow.show();
    otherWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otherWindow));

    struct Seen {
      QString text, caption;
      QStringList buttons;
      // Stays at -1 if no message box was found, so the comparison with 0 fails instead of passing
      // by default.
      qsizetype requestsMeanwhile = -1;
      Qt::WindowStates firstStateMeanwhile;
    } seen;
    bool created = false;
    StartUpSteps steps{[&] {
                         // The message box blocks in its own event loop. This timer is queued
                         // before the box opens and fires inside that loop, where it reads the box
                         // and the state of the first window, then clicks the button to let the
                         // start-up go on.
                         QTimer::singleShot(0, [&] {
                           auto* box =
                               qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                           if (!box) return;
                           seen.text = box->text();
                           seen.caption = box->windowTitle();
                           for (QAbstractButton* button : box->buttons())
                             seen.buttons << button->text();
                           seen.requestsMeanwhile = requests.size();
                           seen.firstStateMeanwhile = firstWindow.windowState();
                           box->buttons().first()->click();
                         });
                         ShowAlreadyRunningMessage();
                       },
                       [&] {
                         created = true;
                         return std::make_unique<QWidget>();
                       }};
    SingleInstanceGuard second(key);
    QCOMPARE(RunStartUp(second, steps), 0);

    QCOMPARE(seen.text, QStringLiteral("程序已经启动！"));
    QCOMPARE(seen.caption, kDefaultTitle);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("确定")});
    QCOMPARE(seen.requestsMeanwhile, 0);
    QCOMPARE(seen.firstStateMeanwhile, firstState);
    // Compared without waiting: the request must have reached the first guard by the time
    // RunStartUp returns.
    QCOMPARE(requests.size(), 1);
    // The active flag is masked out because activation arrives in its own time, and the next line
    // waits for it. For the last row, maximised and minimised must have become maximised alone.
    QCOMPARE(firstWindow.windowState() & ~Qt::WindowActive, stateAfter);
    QTRY_VERIFY(firstWindow.isActiveWindow());
    QVERIFY(!created);
    // The copy that gives way must not take on the guard title.
    QCOMPARE(QGuiApplication::applicationDisplayName(), kDefaultTitle);
  }

  void anotherVersionRunsBesideThisOne() {
    const QString folder = freshFolder();
    SingleInstanceGuard running(KeyIn(folder));
    // Guards in one process stand in for separate copies here: a flock belongs to an open file,
    // not to a process, so two openings of the same lock file conflict even within one program.
    SingleInstanceGuard sameVersion(KeyIn(folder));
    SingleInstanceGuard otherVersion(KeyIn(folder, "Flarnom1.0.0.4"));
    QVERIFY(running.Claim());
    QVERIFY(!sameVersion.Claim());
    QVERIFY(otherVersion.Claim());
  }

  void claimEndsWithTheGuard() {
    const GuardKey key = KeyIn(freshFolder());
    {
      SingleInstanceGuard running(key);
      QVERIFY(running.Claim());
      QVERIFY(ServerAnswers(key));
    }
    // The inner scope has destroyed the guard, which must both stop the server and release the
    // claim, so that the next guard can take the same key.
    QVERIFY(!ServerAnswers(key));
    SingleInstanceGuard next(key);
    QVERIFY(next.Claim());
  }

  // A caller that comes while the process has no descriptor left cannot be
  // taken, and Qt's server stops listening: the guard listens again once
  // descriptors are free, so that a later copy's hand-over is answered
  // rather than falling back to the message box.
  void theGuardListensAgainAfterDescriptorsRanOut() {
    const GuardKey key = KeyIn(freshFolder());
    SingleInstanceGuard running(key);
    QVERIFY(running.Claim());
    const QByteArray path = QFile::encodeName(key.serverPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves room for the closing zero, which the zeroed address already holds.
    QVERIFY(static_cast<std::size_t>(path.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));

    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit kept = limit;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without special rights.
    limit.rlim_cur = 512;  // few enough to fill at once
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(fd);
    // Saved at once, because the calls that follow may overwrite errno. EMFILE shows that the loop
    // ended on the descriptor limit and not on some other error.
    const int filled = errno;
    ::close(fillers.back());
    // Taken off the list so that the loop below doesn't close the same number twice. The one freed
    // descriptor goes to the caller's socket, which leaves none for the server's accept.
    fillers.pop_back();
    const int caller = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The kernel completes a local connection from the listen queue, so this succeeds although the
    // server cannot accept it.
    const bool connected =
        caller >= 0 &&
        ::connect(caller, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // The server's accept finds no descriptor: Qt closes it and removes its socket file.
    const bool stopped = QTest::qWaitFor([&] { return !QFile::exists(key.serverPath); }, 3000);
    // Descriptors and limit are put back before the results are checked: a failing check returns
    // from the test at once and would leave the whole process starved for the tests after it.
    for (const int fd : fillers) ::close(fd);
    if (caller >= 0) ::close(caller);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &kept), 0);
    QCOMPARE(filled, EMFILE);
    QVERIFY(connected);
    QVERIFY(stopped);

    // Waits, because listening again happens some time after the descriptors are free.
    QTRY_VERIFY(ServerAnswers(key));
    SingleInstanceGuard later(key);
    QVERIFY(!later.Claim());
    QSignalSpy handedOver(&running, &SingleInstanceGuard::folderHandedOver);
    QVERIFY(later.HandOverFolder(QStringLiteral("/tmp")));
    QCOMPARE(handedOver.count(), 1);
  }

  // In a folder others may write, another user may plant a link where the
  // lock file goes, or make the lock file and hold it: neither is used, no
  // file of their choosing is made, and the copy starts.
  void aLockFileOfAnotherUsersMakingIsNotUsed() {
    const QString folder = freshFolder();
    const GuardKey key = KeyIn(folder);
    const QString chosen = QDir(folder).filePath(QStringLiteral("chosen-by-them"));
    // The link points to a file that doesn't exist. Opening the lock path for creation through the
    // link would make that file, which the check after the claim would find.
    QVERIFY(QFile::link(chosen, key.lockPath));
    {
      SingleInstanceGuard guard(key);
      QVERIFY(guard.Claim());
    }
    QVERIFY(!QFile::exists(chosen));
    // Removes the link itself, making room for a real file under the same name.
    QVERIFY(QFile::remove(key.lockPath));

    QFile theirs(key.lockPath);
    QVERIFY(theirs.open(QIODevice::WriteOnly));
    // Giving a file to another user needs root rights on Linux, so this test has to run with them.
    QCOMPARE(::fchown(theirs.handle(), 65534, 65534), 0);
    // The lock lasts as long as this file stays open, so it is still held during the claim below.
    // A guard that respected it would take this copy for the second one and refuse to start.
    QCOMPARE(::flock(theirs.handle(), LOCK_EX | LOCK_NB), 0);  // held by their running copy
    SingleInstanceGuard guard(key);
    QVERIFY(guard.Claim());
  }

  // Without a session's runtime folder the guard's folder is the user's own,
  // made private; one that another user made first is not used.
  void theGuardFolderIsPrivateToTheUser() {
    const QString shared = freshFolder();
    // One hex digit each for owner, user, group and others: 7 is read, write and execute, so
    // anyone may create entries here, as in a shared temporary folder.
    QVERIFY(QFile::setPermissions(shared, QFileDevice::Permissions(0x7777)));
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), temp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(shared));
    const QString made = GuardFolder();
    struct stat st {};
    // Read before the folder is removed and replaced by one of another owner; the values are
    // compared at the end.
    const bool statted = ::stat(QFile::encodeName(made).constData(), &st) == 0;
    const QString mine = QDir(shared).filePath(QStringLiteral("flarnom-%1").arg(::geteuid()));
    QVERIFY(QDir(mine).removeRecursively());
    QVERIFY(QDir().mkdir(mine));
    QCOMPARE(::chown(QFile::encodeName(mine).constData(), 65534, 65534), 0);
    const QString refused = GuardFolder();
    // Set back before the closing comparisons, as a failing one returns at once and the tests that
    // follow start copies which read this variable.
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", temp);
    QCOMPARE(made, mine);
    QVERIFY(statted);
    QCOMPARE(st.st_mode & 0777, 0700u);
    QCOMPARE(st.st_uid, ::geteuid());
    QVERIFY(refused.isEmpty());
  }

  void crashedCopyDoesNotBlockTheNextStart() {
    const GuardKey key = KeyIn(runtimeDir_.path());
    Copies copies(QProcessEnvironment::systemEnvironment());
    QProcess* crashed = copies.Start();
    QTRY_VERIFY_WITH_TIMEOUT(ServerAnswers(key), kStartTimeoutMs);
    Copies::Kill(crashed);
    QVERIFY(QFile::exists(key.serverPath));  // left behind, nobody answers on it
    QVERIFY(!ServerAnswers(key));
    // The kernel drops a flock when its holder dies, so the lock file may remain without blocking
    // anyone.
    QVERIFY(LockHolders(key.lockPath).isEmpty());

    QProcess* next = copies.Start();
    QTRY_VERIFY_WITH_TIMEOUT(ServerAnswers(key), kStartTimeoutMs);
    // The lock must belong to the new copy and to no other process.
    QCOMPARE(LockHolders(key.lockPath), QList<qint64>{next->processId()});
  }

  void copiesStartedTogetherLeaveExactlyOneRunning() {
    const GuardKey key = KeyIn(runtimeDir_.path());
    Copies copies(QProcessEnvironment::systemEnvironment());
    for (int i = 0; i < 3; ++i) copies.Start();
    QTRY_VERIFY_WITH_TIMEOUT(ServerAnswers(key), kStartTimeoutMs);
    QTest::qWait(1500);  // the others reach their message

    const QList<qint64> holders = LockHolders(key.lockPath);
    // Exactly one holder, whichever copy won: the start order doesn't decide the race, so the
    // winner is looked up by process id below.
    QCOMPARE(holders.size(), 1);
    QProcess* winner = nullptr;
    for (const auto& copy : copies.all()) {
      QCOMPARE(copy->state(), QProcess::Running);  // the others wait at their message
      if (copy->processId() == holders.first()) winner = copy.get();
    }
    QVERIFY(winner);
    // Only the winner listens: the socket answers until the winner is gone.
    for (const auto& copy : copies.all()) {
      // With the others gone, an answer can come from the winner alone; once it is killed too,
      // silence shows that no other process was listening.
      if (copy.get() != winner) Copies::Kill(copy.get());
    }
    QVERIFY(ServerAnswers(key));
    Copies::Kill(winner);
    QVERIFY(!ServerAnswers(key));
  }

  void realSecondCopyWaitsForItsMessageThenBringsTheFirstForward() {
    test::XSession x;
    if (!x.Available()) QSKIP("needs Xvfb");
    const GuardKey key = KeyIn(runtimeDir_.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set explicitly, so that the copies open real X windows even if the tests themselves run on
    // another platform plugin.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), x.DisplayName());
    Copies copies(environment);

    QProcess* first = copies.Start();
    QTRY_VERIFY_WITH_TIMEOUT(ServerAnswers(key), kStartTimeoutMs);
    // The server may answer before the main window is mapped, so the window is waited for
    // separately.
    QTRY_COMPARE_WITH_TIMEOUT(ViewableWindowsOf(x, first->processId()).size(), 1, kStartTimeoutMs);
    const Window firstWindow = ViewableWindowsOf(x, first->processId()).first().id;
    // Covers the first copy's window, so that its being raised later can be seen in the stacking
    // order.
    const Window cover = x.CreateWindowOnTop();
    QVERIFY(StackedAbove(x, cover, firstWindow));
    // Taken once the first copy is up, so the comparison at the end covers what the second start
    // and the hand-over do to the folder.
    const QStringList filesBefore = FilesBesideProgram();

    QProcess* second = copies.Start();
    QTRY_VERIFY_WITH_TIMEOUT(!ViewableWindowsOf(x, second->processId()).isEmpty(), kStartTimeoutMs);
    // Gives a main window opened by mistake time to appear, so that the count below would include
    // it.
    QTest::qWait(500);
    const auto secondWindows = ViewableWindowsOf(x, second->processId());
    QCOMPARE(secondWindows.size(), 1);  // the message, no main window
    QCOMPARE(secondWindows.first().name, DefaultApplicationTitle(QStringLiteral(FLARNOM_APP_PATH)));
    QCOMPARE(second->state(), QProcess::Running);
    QVERIFY(StackedAbove(x, cover, firstWindow));  // nothing happens before the message is gone

    x.Close(secondWindows.first().id);
    QVERIFY(second->waitForFinished(kStartTimeoutMs));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    // Waits, since restacking goes through the X server and may follow the second copy's exit.
    QTRY_VERIFY(StackedAbove(x, firstWindow, cover));
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(FilesBesideProgram(), filesBefore);
  }

 private:
  // A folder of its own for a test's guard key.
  QString freshFolder() {
    // Folders are numbered from 1. The last one is remembered so that a test can build a second
    // guard on the same key, as the first-copy test does in its timer.
    lastFolder_ = QDir(runtimeDir_.path()).filePath(QString::number(++folders_));
    QDir().mkpath(lastFolder_);
    return lastFolder_;
  }

  // Comes out as "Flarnom": the folder is dropped and the name cut at its dot.
  const QString kDefaultTitle = DefaultApplicationTitle(QStringLiteral("/opt/Flarnom.exe"));
  QTemporaryDir runtimeDir_;
  QString lastFolder_;
  int folders_ = 0;
};

}  // namespace flarnom

QTEST_MAIN(flarnom::GuardTest)
#include "guard_uitest.moc"
