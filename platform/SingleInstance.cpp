#include "SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QUrl>

#include <map>
#include <memory>

namespace tv {
namespace {

const QByteArray kRaiseRequest = "raise\n";
// A copy holds the lock from its look-up until it listens: the start of the program in between
// (the display, the window and its settings) normally takes well under a second.
constexpr int kStartLockWaitMs = 5000;
constexpr int kStartLockPollMs = 20;
// Connecting to a live copy's name succeeds at once (the system queues the connection even while
// that copy is busy); a left-over name refuses at once.
constexpr int kProbeMs = 500;

// Start-up locks this process holds, by name.
std::map<QString, std::unique_ptr<QLockFile>>& HeldLocks() {
  static std::map<QString, std::unique_ptr<QLockFile>> locks;
  return locks;
}

void TakeStartLock(const QString& name) {
  auto& held = HeldLocks()[name];
  if (held) return;
  auto lock = std::make_unique<QLockFile>(SingleInstance::LockPath(name));
  // Left by a copy that died: QLockFile sees that its owner is gone and takes it over.
  lock->setStaleLockTime(0);
  // Polled in short steps: QLockFile's own wait doubles its sleeps and would keep a copy waiting
  // long after the first one has listened.
  QElapsedTimer waited;
  waited.start();
  bool locked = lock->tryLock(0);
  while (!locked && lock->error() == QLockFile::LockFailedError && waited.elapsed() < kStartLockWaitMs) {
    QThread::msleep(kStartLockPollMs);
    locked = lock->tryLock(0);
  }
  if (locked) {
    held = std::move(lock);
  } else {
    // Unwritable folder or a copy stuck in its start: go on without the lock, as a plain look-up.
    HeldLocks().erase(name);
  }
}

void ReleaseStartLock(const QString& name) { HeldLocks().erase(name); }

bool Answers(const QString& name, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  const bool connected = socket.waitForConnected(timeoutMs);
  if (connected) socket.abort();
  return connected;
}

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}
SingleInstance::~SingleInstance() { close(); }

QString SingleInstance::ServerName() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
  if (user.isEmpty()) user = QDir::home().dirName();
  return QStringLiteral("Tarvelle-") + QString::fromLatin1(QUrl::toPercentEncoding(user));
}

QString SingleInstance::LockPath(const QString& name) {
  // QLocalServer puts a plain name's socket into the temporary folder.
  if (QDir::isAbsolutePath(name)) return name + QStringLiteral(".lock");
  return QDir(QDir::tempPath()).filePath(name + QStringLiteral(".lock"));
}

bool SingleInstance::AskRunningCopyToRaise(const QString& name, int timeoutMs) {
  TakeStartLock(name);
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  // A copy answered the connection: it runs, whether or not the request gets through in time.
  ReleaseStartLock(name);
  socket.write(kRaiseRequest);
  socket.waitForBytesWritten(timeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  return true;
}

bool SingleInstance::listen(std::function<void()> onRaise, const QString& name) {
  onRaise_ = std::move(onRaise);
  otherCopyRuns_ = false;
  // Qt's listen replaces whatever socket has the name, so a live copy must be asked first.
  if (Answers(name, kProbeMs)) {
    otherCopyRuns_ = true;
    ReleaseStartLock(name);
    return false;
  }
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  bool listening = server_->listen(name);
  if (!listening) {
    // Nobody answered: what has the name is left over from a copy that did not end cleanly.
    QLocalServer::removeServer(name);
    listening = server_->listen(name);
  }
  ReleaseStartLock(name);
  if (!listening) {
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      connect(s, &QLocalSocket::readyRead, this, [this, s] {
        const QByteArray data = s->readAll();
        if (data.contains(kRaiseRequest.trimmed()) && onRaise_) onRaise_();
      });
    }
  });
  return true;
}

void SingleInstance::close() {
  if (!server_) return;
  server_->close();  // removes the socket's name
  delete server_;
  server_ = nullptr;
}

}  // namespace tv
