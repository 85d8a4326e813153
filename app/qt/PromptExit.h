#pragma once
// The program ends promptly once its last window has gone. Teardown after that (the sound system
// waiting for a loader thread, a missing audio device's retries, D-Bus) must not keep a finished
// screen saver alive: it still holds the single-instance name, so every later start would end at
// once. Settings are written while a window closes, before it disappears, so nothing is lost.
#include <QObject>

#include <functional>

namespace tv {

// From now on the process ends with `exitCode` within `withinMs`, unless it ends sooner by
// itself; standard output and error are flushed first. Returns at once; a second call does nothing.
void EndProcessWithin(int withinMs, int exitCode = 0);

// Watches the application's top-level widgets: when one closes and none is visible any more, runs
// `release` (letting go of what a later copy needs, such as the single-instance name) and then
// EndProcessWithin(withinMs). Install it with QApplication::installEventFilter.
class LastWindowWatch : public QObject {
 public:
  LastWindowWatch(std::function<void()> release, int withinMs, QObject* parent = nullptr);
  // The same work now (also when no window was ever shown); once only.
  void lastWindowGone();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> release_;
  int withinMs_;
  bool done_ = false;
};

}  // namespace tv
