#include "ui/single_instance_guard.h"

#include <sys/socket.h>
#include <unistd.h>

#include <utility>

#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>

#include "ui/hand_over_message.h"

namespace flarnom {

namespace {

// A caller has this long to say its line; one that says nothing is let go.
constexpr std::chrono::seconds kCallerDeadline(5);
// How often the guard looks whether its server still listens.
constexpr std::chrono::seconds kListenCheck(1);

// Whether the process at the other end runs as this user. The socket's file
// and folder already keep others out; this holds even where they do not.
bool CallerIsThisUser(const QLocalSocket& caller) {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  const auto fd = static_cast<int>(caller.socketDescriptor());
  return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
         credentials.uid == ::geteuid();
}

// Ends a caller's connection unanswered, dropping what it sent.
void LetGo(QLocalSocket* caller) {
  caller->abort();
  caller->deleteLater();
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(GuardKey key, QObject* parent)
    : QObject(parent), key_(std::move(key)), lock_(key_.lockPath) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);  // only this user may ask
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::AnswerNextCaller);
  listenCheck_.setInterval(kListenCheck);
  connect(&listenCheck_, &QTimer::timeout, this, [this] {
    if (!server_.isListening()) Listen();
  });
}

bool SingleInstanceGuard::Claim() {
  const ExclusiveLockFile::Outcome outcome = lock_.TryAcquire();
  if (outcome == ExclusiveLockFile::Outcome::kHeldElsewhere) return false;
  // Without the lock, the socket's place is not this copy's to clear.
  if (outcome == ExclusiveLockFile::Outcome::kUnavailable) return true;
  Listen();
  listenCheck_.start();
  return true;
}

void SingleInstanceGuard::Listen() {
  // Whoever listened here before is gone (it held the lock while running),
  // or was this copy's own server: its socket file is stale.
  QLocalServer::removeServer(key_.serverPath);
  server_.listen(key_.serverPath);
}

void SingleInstanceGuard::AnswerNextCaller() {
  while (QLocalSocket* caller = server_.nextPendingConnection()) {
    connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
    if (!CallerIsThisUser(*caller)) {
      LetGo(caller);
      continue;
    }
    caller->setReadBufferSize(kLongestRequestLine + 1);
    QTimer::singleShot(kCallerDeadline, caller, [caller] { LetGo(caller); });
    connect(caller, &QLocalSocket::readyRead, this, [this, caller] { ReadRequest(caller); });
  }
}

void SingleInstanceGuard::ReadRequest(QLocalSocket* caller) {
  if (!caller->canReadLine()) {
    // A line longer than any request is not read on: the caller is let go.
    if (caller->bytesAvailable() > kLongestRequestLine) LetGo(caller);
    return;
  }
  const QByteArray line = caller->readLine(kLongestRequestLine + 1);
  const std::optional<HandOverRequest> request = ReadRequestLine(line);
  if (request) {
    emit comeForwardRequested();
    if (!request->folder.isEmpty()) emit folderHandedOver(request->folder);
    caller->write(kDoneLine.data(), kDoneLine.size());
  }
  caller->disconnectFromServer();
}

bool SingleInstanceGuard::AskRunningCopyToComeForward(std::chrono::milliseconds wait) {
  return Say(kComeForwardLine.toByteArray(), wait);
}

bool SingleInstanceGuard::HandOverFolder(const QString& absolutePath,
                                         std::chrono::milliseconds wait) {
  return Say(OpenFolderLine(absolutePath), wait);
}

bool SingleInstanceGuard::Say(const QByteArray& line, std::chrono::milliseconds wait) {
  QLocalSocket socket;
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  bool confirmed = false;
  connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
  connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
  connect(&socket, &QLocalSocket::connected, &socket, [&socket, &line] { socket.write(line); });
  connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
    if (socket.bytesAvailable() < kDoneLine.size()) return;
    confirmed = socket.read(kDoneLine.size()) == kDoneLine;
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
