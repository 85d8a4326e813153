#pragma once
// One copy of the program at a time: a copy with a main window listens on a local socket named
// after the product and the user; a later copy connects, asks it to raise its window, and ends.
// The test is a plain look-up, not atomic: two copies started at the same moment can both pass.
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

  // "Tarvelle-" followed by the user's name (percent-encoded outside letters and digits).
  static QString ServerName();

  // Asks a running copy to raise its main window. True when one was there and took the request.
  static bool AskRunningCopyToRaise(const QString& name = ServerName(), int timeoutMs = 1000);

  // Starts listening; onRaise runs for every request of a later copy. False when the name cannot
  // be taken (the program then runs without the test for later copies).
  bool listen(std::function<void()> onRaise, const QString& name = ServerName());

 private:
  QLocalServer* server_ = nullptr;
  std::function<void()> onRaise_;
};

}  // namespace tv
