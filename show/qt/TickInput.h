#pragma once
// Input during a long tick. A tick of a huge list (a million launches in one tick) runs for
// seconds on the user-interface thread, and input waits for its end; a screen saver that cannot be
// dismissed locks its user out. While a show ticks, its session asks stopRequested() between
// launches and burst advances: every kSliceMs of tick time the events that have come are let in.
// Input for the show's windows is held back, so that no handler runs inside the tick: it is posted
// again when the tick ends, in its order, and handled then as usual (or held again by the next
// window's tick of a desk). When held input would end the show, the tick stops where it is, so the
// show ends at once. Painting is held back too, so the screen never shows half a tick's drawing;
// all else (timers, the single-instance socket) is delivered as it comes. One per process: the
// windows of a desk tick one after the other and share it.
#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QEvent;

namespace tv {

class ShowSession;
enum class MouseButton;

// The session's name for a Qt mouse button (the show window's handlers and the held input use it).
MouseButton MouseButtonOf(Qt::MouseButton b);

class TickInput : public QObject {
 public:
  static constexpr int kSliceMs = 40;

  static TickInput& instance();

  // Around one session's tick; ticks do not nest.
  void beginTick(ShowSession& session);
  void endTick();
  // Asked by the session within its tick. Cheap: the clock is read once every few calls.
  bool stopRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TickInput() = default;
  struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  bool wouldClose(const QEvent& event) const;
  void letEventsIn();

  ShowSession* session_ = nullptr;
  QElapsedTimer clock_;
  qint64 nextSliceMs_ = 0;
  int callsUntilClock_ = 0;
  bool closing_ = false;  // held input ends the show
  bool inSlice_ = false;
  std::optional<QPointF> firstHeldMove_;  // window coordinates
  std::vector<Held> held_;
};

}  // namespace tv
