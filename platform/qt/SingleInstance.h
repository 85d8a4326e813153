#pragma once
// One copy of the program at a time: a copy with a main window listens on a local socket named
// after the product in a folder that only the user can reach; a later copy connects, asks it to
// raise its window, and ends. Copies started at the same moment take turns: the look-up takes a
// lock file beside the socket and keeps it until the same copy has listened (or ended), so the
// look-up and the take-over of the name are one step between copies. A listener or a caller of
// another user is never trusted (the peer's uid is checked where the system tells it), so nobody
// else can keep the program from starting or make it raise its window.
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace tv {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;

  // The user's private folder for the socket and its lock: $XDG_RUNTIME_DIR when it is a folder of
  // the user's that nobody else may enter; else "tarvelle-UID" in the temporary folder, made with
  // mode 0700 and used only when it is a real folder (no link) of the user's, closed to others.
  // Empty when neither can be had: the program then runs without the single-instance rule.
  static QString PrivateFolder();
  // "Tarvelle" in PrivateFolder(); empty when there is none.
  static QString ServerName();

  // Asks a running copy to raise its main window. True when one was there and took the request.
  // The first look-up of a name in this process takes its start-up lock (waiting up to a few
  // seconds for a copy that is starting); it is let go by listen(), or at once when a copy answered.
  static bool AskRunningCopyToRaise(const QString& name = ServerName(), int timeoutMs = 1000);

  // Starts listening; onRaise runs for every request of a later copy. A name left over by a copy
  // that ended without letting it go (nobody answers a connection to it) is taken over; a name that
  // another copy still serves is left alone. False when the name cannot be taken (otherCopyRuns()
  // then tells whether another copy serves it). Lets the start-up lock go either way.
  bool listen(std::function<void()> onRaise, const QString& name = ServerName());
  bool otherCopyRuns() const { return otherCopyRuns_; }

  // Lets the name go now, so that a copy started from here on takes it; also done on destruction.
  void close();

  // The start-up lock's file for a name: beside the socket, in the same folder.
  static QString LockPath(const QString& name);

 private:
  QLocalServer* server_ = nullptr;
  std::function<void()> onRaise_;
  bool otherCopyRuns_ = false;
};

}  // namespace tv
