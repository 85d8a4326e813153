#pragma once
// One copy of the program at a time on a display. On an X display the display keeps the rule (a
// selection of its own, see DisplayInstance.h): the first look-up of a copy with a main window
// takes it, a later copy on the same display asks its owner to raise its window and ends, and a
// copy on another display runs. Without X (Wayland alone, a platform of no display) a copy with a
// main window listens on a local socket in the user's runtime folder, named after the Wayland
// display (InstancePlace.h); a later copy connects, asks it to raise its window, and ends. Copies
// started at the same moment take turns: the look-up takes a lock file beside the socket and keeps
// it until the same copy has listened (or ended), so the look-up and the take-over of the name are
// one step between copies. A listener or a caller of another user is never trusted (the peer's uid
// is checked where the system tells it), so nobody else can keep the program from starting or make
// it raise its window.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QSocketNotifier;

namespace tv {

class DisplayHold;

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;

  // The user's private folder for the socket and its lock: $XDG_RUNTIME_DIR when it is a real
  // folder (no link) of the user's that nobody else may enter. Empty otherwise: no other folder
  // is taken instead (one that another user made first could switch the rule off).
  static QString PrivateFolder();
  // The socket's name (InstancePlace.h) in PrivateFolder(); empty when there is none.
  static QString ServerName();

  // Asks the copy that runs on this display to raise its main window. True when one was there and
  // took the request. `forAWindow`: this copy goes on to show a main window, so the look-up also
  // takes the rule for it (the display's selection, else the socket's start-up lock, waiting up to
  // a few seconds for a copy that is starting), until listen() or the end of the process; a copy
  // that makes no window only looks.
  static bool AskRunningCopyToRaise(bool forAWindow = true);
  // The same over the socket `name` alone. The first look-up of a name in this process takes its
  // start-up lock; it is let go by listen(), or at once when a copy answered.
  static bool AskRunningCopyToRaise(const QString& name, int timeoutMs = 1000);

  // Starts taking the requests of later copies on this display; onRaise runs for each. False when
  // the rule cannot be kept: otherCopyRuns() tells whether another copy keeps it, else problem()
  // says in one line why there is no rule.
  bool listen(std::function<void()> onRaise);
  // The same over the socket `name` alone. A name left over by a copy that ended without letting
  // it go (nobody answers a connection to it) is taken over; a name that another copy still serves
  // is left alone. Lets the start-up lock go either way.
  bool listen(std::function<void()> onRaise, const QString& name);
  bool otherCopyRuns() const { return otherCopyRuns_; }
  const QString& problem() const { return problem_; }

  // Lets the name go now, so that a copy started from here on takes it; also done on destruction.
  void close();

  // The start-up lock's file for a name: beside the socket, in the same folder.
  static QString LockPath(const QString& name);

 private:
  bool listenOnDisplay(std::unique_ptr<DisplayHold> hold);
  void takeDisplayRequests();

  QLocalServer* server_ = nullptr;
  std::unique_ptr<DisplayHold> display_;
  QSocketNotifier* displayRequests_ = nullptr;
  std::function<void()> onRaise_;
  bool otherCopyRuns_ = false;
  QString problem_;
};

}  // namespace tv
