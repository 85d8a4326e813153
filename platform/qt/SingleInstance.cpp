#include "SingleInstance.h"

#include "DisplayInstance.h"
#include "InstancePlace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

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

// The display's selection, taken by this process's look-up and kept until listen() takes it over.
std::unique_ptr<DisplayHold>& HeldDisplay() {
  static std::unique_ptr<DisplayHold> hold;
  return hold;
}

InstancePlace PlaceHere() {
  return InstancePlaceOf(qgetenv("QT_QPA_PLATFORM").toStdString(), qgetenv("DISPLAY").toStdString(),
                         qgetenv("WAYLAND_DISPLAY").toStdString());
}

// Whether the other end of a connected local socket runs as this user.
bool PeerIsThisUser(const QLocalSocket& socket) {
#ifdef SO_PEERCRED
  struct ucred peer {};
  socklen_t size = sizeof peer;
  const int fd = static_cast<int>(socket.socketDescriptor());
  return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
#else
  // No way to ask: the private folder alone keeps others out.
  (void)socket;
  return true;
#endif
}

// Connects to a copy of this user's under `name`: true when one answered.
bool ConnectToOwnCopy(QLocalSocket& socket, const QString& name, int timeoutMs) {
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  if (PeerIsThisUser(socket)) return true;
  socket.abort();
  return false;
}

bool Answers(const QString& name, int timeoutMs) {
  QLocalSocket socket;
  const bool connected = ConnectToOwnCopy(socket, name, timeoutMs);
  if (connected) socket.abort();
  return connected;
}

// A folder that is the user's own, a real folder (not a link), that nobody else may enter.
bool IsPrivateFolder(const QByteArray& path) {
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}
SingleInstance::~SingleInstance() { close(); }

QString SingleInstance::PrivateFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && runtime.startsWith('/') && IsPrivateFolder(runtime)) return QFile::decodeName(runtime);
  return {};
}

QString SingleInstance::ServerName() {
  const QString folder = PrivateFolder();
  if (folder.isEmpty()) return {};
  return QDir(folder).filePath(QString::fromStdString(PlaceHere().socketName));
}

QString SingleInstance::LockPath(const QString& name) {
  // QLocalServer puts a plain name's socket into the temporary folder.
  if (QDir::isAbsolutePath(name)) return name + QStringLiteral(".lock");
  return QDir(QDir::tempPath()).filePath(name + QStringLiteral(".lock"));
}

bool SingleInstance::AskRunningCopyToRaise(bool forAWindow) {
  if (HeldDisplay()) return false;  // this process keeps the display's rule already
  if (PlaceHere().onXDisplay) {
    DisplayClaim claim = ClaimDisplay({}, forAWindow);
    switch (claim.outcome) {
      case DisplayClaim::Outcome::Ours: HeldDisplay() = std::move(claim.hold); return false;
      case DisplayClaim::Outcome::Free: return false;
      case DisplayClaim::Outcome::OtherCopy: return true;
      case DisplayClaim::Outcome::NoDisplay: break;  // no X server answers: the socket keeps it
    }
  }
  const QString name = ServerName();
  const bool answered = AskRunningCopyToRaise(name);
  if (!forAWindow) ReleaseStartLock(name);
  return answered;
}

bool SingleInstance::AskRunningCopyToRaise(const QString& name, int timeoutMs) {
  if (name.isEmpty()) return false;
  TakeStartLock(name);
  QLocalSocket socket;
  if (!ConnectToOwnCopy(socket, name, timeoutMs)) return false;
  // A copy answered the connection: it runs, whether or not the request gets through in time.
  ReleaseStartLock(name);
  socket.write(kRaiseRequest);
  socket.waitForBytesWritten(timeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  return true;
}

bool SingleInstance::listen(std::function<void()> onRaise) {
  otherCopyRuns_ = false;
  problem_.clear();
  if (std::unique_ptr<DisplayHold> held = std::move(HeldDisplay())) {
    onRaise_ = std::move(onRaise);
    return listenOnDisplay(std::move(held));
  }
  if (PlaceHere().onXDisplay) {
    DisplayClaim claim = ClaimDisplay({}, true);
    if (claim.outcome == DisplayClaim::Outcome::Ours) {
      onRaise_ = std::move(onRaise);
      return listenOnDisplay(std::move(claim.hold));
    }
    if (claim.outcome == DisplayClaim::Outcome::OtherCopy) {
      otherCopyRuns_ = true;  // it was asked to raise its window already
      return false;
    }
    if (claim.outcome == DisplayClaim::Outcome::Free) {
      problem_ = QStringLiteral("one copy at a time cannot be kept: the X display did not let this copy own its selection");
      return false;
    }
  }
  const QString name = ServerName();
  const bool listening = listen(std::move(onRaise), name);
  if (name.isEmpty()) {
    problem_ = QStringLiteral("one copy at a time cannot be kept: $XDG_RUNTIME_DIR is not a folder of this user's "
                              "that only this user may enter");
  }
  return listening;
}

bool SingleInstance::listenOnDisplay(std::unique_ptr<DisplayHold> hold) {
  display_ = std::move(hold);
  displayRequests_ = new QSocketNotifier(display_->descriptor(), QSocketNotifier::Read, this);
  connect(displayRequests_, &QSocketNotifier::activated, this, &SingleInstance::takeDisplayRequests);
  // Requests that came while this copy was starting wait in the connection: answered once the
  // message loop runs, when the window is there to be raised.
  QTimer::singleShot(0, this, &SingleInstance::takeDisplayRequests);
  return true;
}

void SingleInstance::takeDisplayRequests() {
  if (!display_) return;
  const int raises = display_->takeRaiseRequests();
  if (!display_->connected()) {
    // The display went away: nothing more can come (and the descriptor would be readable forever).
    delete displayRequests_;
    displayRequests_ = nullptr;
  }
  if (raises > 0 && onRaise_) onRaise_();
}

bool SingleInstance::listen(std::function<void()> onRaise, const QString& name) {
  onRaise_ = std::move(onRaise);
  otherCopyRuns_ = false;
  problem_.clear();
  if (name.isEmpty()) return false;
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
      if (!PeerIsThisUser(*s)) {
        s->abort();
        s->deleteLater();
        continue;
      }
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
  delete displayRequests_;
  displayRequests_ = nullptr;
  display_.reset();  // the server lets the selection go
  if (!server_) return;
  server_->close();  // removes the socket's name
  delete server_;
  server_ = nullptr;
}

}  // namespace tv
