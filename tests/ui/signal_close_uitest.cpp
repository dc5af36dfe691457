// A real copy of the program, ended by SIGTERM, SIGINT or SIGHUP: it closes as
// its close button does and saves its settings, instead of dying with them.

#include <signal.h>

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/guard_key.h"
#include "ui/start_up.h"

namespace flarnom {

class SignalCloseTest : public QObject {
  Q_OBJECT

 private slots:
  void aSignalClosesTheWindowAndSavesTheSettings_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
  }

  void aSignalClosesTheWindowAndSavesTheSettings() {
    QFETCH(int, signal);
    // A copy in a folder of its own keeps its settings beside itself.
    QTemporaryDir home;
    QTemporaryDir runtime;
    const QString program = home.filePath(QStringLiteral("flarnom"));
    QVERIFY(QFile::copy(QStringLiteral(FLARNOM_APP_PATH), program));
    const QString settings = home.filePath(QStringLiteral("flarnom.ini"));
    {
      QFile file(settings);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("[lastpath]\r\nyuan=/from/before\r\n");  // no section of the program's own yet
    }

    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::ForwardedChannels);
    copy.start(program, {});
    QVERIFY(copy.waitForStarted());

    // Its guard answers once it has claimed it: by then signals are its own.
    const GuardKey key = GuardKeyFor(QString::fromLatin1(kGuardClass),
                                     QString::fromLatin1(kGuardTitle), runtime.path());
    QTRY_VERIFY_WITH_TIMEOUT(
        [&key] {
          QLocalSocket socket;
          socket.connectToServer(key.serverPath);
          return socket.waitForConnected(200);
        }(),
        30000);

    QCOMPARE(::kill(static_cast<pid_t>(copy.processId()), signal), 0);
    QVERIFY(copy.waitForFinished(30000));
    QCOMPARE(copy.exitStatus(), QProcess::NormalExit);  // not killed by the signal
    QCOMPARE(copy.exitCode(), 0);

    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY2(saved.contains("yuan=/from/before\r\n"), saved.constData());
    QVERIFY2(saved.contains("[flarnom]\r\n"), saved.constData());  // written at the close
  }
};

}  // namespace flarnom

QTEST_MAIN(flarnom::SignalCloseTest)
#include "signal_close_uitest.moc"
