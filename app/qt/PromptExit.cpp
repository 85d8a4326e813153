#include "PromptExit.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tv {

void EndProcessWithin(int withinMs, int exitCode) {
  static std::atomic<bool> armed{false};
  if (armed.exchange(true)) return;
  std::thread([withinMs, exitCode] {
    std::this_thread::sleep_for(std::chrono::milliseconds(withinMs));
    std::fflush(nullptr);
    std::_Exit(exitCode);
  }).detach();
}

LastWindowWatch::LastWindowWatch(std::function<void()> release, int withinMs, QObject* parent)
    : QObject(parent), release_(std::move(release)), withinMs_(withinMs) {}

void LastWindowWatch::lastWindowGone() {
  if (done_) return;
  done_ = true;
  if (release_) release_();
  EndProcessWithin(withinMs_);
}

bool LastWindowWatch::eventFilter(QObject* watched, QEvent* event) {
  // A window closed by the program or the user is hidden without the platform's say (a minimised
  // one is hidden spontaneously and stays "visible").
  if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow()) {
    bool anyVisible = false;
    for (const QWidget* w : QApplication::topLevelWidgets()) anyVisible = anyVisible || w->isVisible();
    if (!anyVisible) lastWindowGone();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tv
