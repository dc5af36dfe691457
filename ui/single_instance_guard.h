#pragma once
// Keeps the program to one running copy per user and version. The first
// copy claims the key: it holds the key's lock file for its whole life and
// answers later copies on the key's local socket. Claiming is atomic (one
// flock), and a crashed copy's lock dies with it, so a socket file it left
// behind never blocks the next start.

#include <chrono>

#include <QLocalServer>
#include <QObject>
#include <QTimer>

class QLocalSocket;

#include "ui/exclusive_lock_file.h"
#include "ui/guard_key.h"

namespace flarnom {

class SingleInstanceGuard : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstanceGuard(GuardKey key, QObject* parent = nullptr);

  // True when no other copy holds the key: this copy then holds it until the
  // guard is destroyed and answers the requests of later copies. False when
  // another copy runs. When the lock file cannot be used at all (none, a
  // link, another user's), nothing can be decided: the copy runs, and does
  // not answer on the socket.
  bool Claim();

  // Asks the copy holding the key to bring its window to the front. Runs the
  // event loop until that copy confirms, or fails, or `wait` has passed.
  // True when the running copy confirmed.
  bool AskRunningCopyToComeForward(std::chrono::milliseconds wait = std::chrono::seconds(3));

  // As AskRunningCopyToComeForward, and hands `absolutePath` over for the
  // running copy to take as its source folder.
  bool HandOverFolder(const QString& absolutePath,
                      std::chrono::milliseconds wait = std::chrono::seconds(3));

 signals:
  // A later copy asked this one to bring its window to the front.
  void comeForwardRequested();
  // A later copy handed over a folder, after asking to come forward. Only an
  // absolute path without NUL comes here; whether it is a folder is not known.
  void folderHandedOver(const QString& absolutePath);

 private:
  void Listen();
  void AnswerNextCaller();
  void ReadRequest(QLocalSocket* caller);
  bool Say(const QByteArray& line, std::chrono::milliseconds wait);

  GuardKey key_;
  ExclusiveLockFile lock_;
  QLocalServer server_;
  // Qt's server stops listening for good when it cannot take a caller (no
  // descriptor left): this looks now and then and listens again.
  QTimer listenCheck_;
};

}  // namespace flarnom
