#include "ui/single_instance_guard.h"

#include <utility>

#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>

namespace flarnom {

namespace {

// One request line and its confirmation.
constexpr QByteArrayView kComeForward = "come-forward\n";
constexpr QByteArrayView kDone = "done\n";

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(GuardKey key, QObject* parent)
    : QObject(parent), key_(std::move(key)), lock_(key_.lockPath) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);  // only this user may ask
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::AnswerNextCaller);
}

bool SingleInstanceGuard::Claim() {
  const ExclusiveLockFile::Outcome outcome = lock_.TryAcquire();
  if (outcome == ExclusiveLockFile::Outcome::kHeldElsewhere) return false;
  // Without the lock, the socket's place is not this copy's to clear.
  if (outcome == ExclusiveLockFile::Outcome::kUnavailable) return true;
  // Whoever listened here before is gone (it held the lock while running),
  // so its socket file is stale.
  QLocalServer::removeServer(key_.serverPath);
  server_.listen(key_.serverPath);
  return true;
}

void SingleInstanceGuard::AnswerNextCaller() {
  while (QLocalSocket* caller = server_.nextPendingConnection()) {
    connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
    connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
      if (caller->bytesAvailable() < kComeForward.size()) return;
      if (caller->read(kComeForward.size()) == kComeForward) {
        emit comeForwardRequested();
        caller->write(kDone.data(), kDone.size());
      }
      caller->disconnectFromServer();
    });
  }
}

bool SingleInstanceGuard::AskRunningCopyToComeForward(std::chrono::milliseconds wait) {
  QLocalSocket socket;
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  bool confirmed = false;
  connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
  connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
  connect(&socket, &QLocalSocket::connected, &socket,
          [&socket] { socket.write(kComeForward.data(), kComeForward.size()); });
  connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
    if (socket.bytesAvailable() < kDone.size()) return;
    confirmed = socket.read(kDone.size()) == kDone;
    loop.quit();
  });
  socket.connectToServer(key_.serverPath);
  if (socket.state() != QLocalSocket::UnconnectedState) {
    deadline.start(wait);
    loop.exec();
  }
  return confirmed;
}

}  // namespace flarnom
