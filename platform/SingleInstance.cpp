#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>

namespace tv {
namespace {
const QByteArray kRaiseRequest = "raise\n";
}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}
SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerName() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
  if (user.isEmpty()) user = QDir::home().dirName();
  return QStringLiteral("Tarvelle-") + QString::fromLatin1(QUrl::toPercentEncoding(user));
}

bool SingleInstance::AskRunningCopyToRaise(const QString& name, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(kRaiseRequest);
  socket.waitForBytesWritten(timeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  // A copy answered the connection: it runs, whether or not the request got through in time.
  return true;
}

bool SingleInstance::listen(std::function<void()> onRaise, const QString& name) {
  onRaise_ = std::move(onRaise);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) {
    // Nobody answered the look-up before, so a name still taken is left over from a copy that
    // did not end cleanly.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) return false;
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

}  // namespace tv
