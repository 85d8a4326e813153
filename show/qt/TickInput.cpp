#include "TickInput.h"

#include "ShowSession.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace tv {
namespace {

constexpr int kCallsPerClockRead = 64;

bool IsInput(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

// Painting waits for the tick's end too, so that the screen never shows half a tick's drawing.
bool IsPainting(QEvent::Type t) { return t == QEvent::UpdateRequest || t == QEvent::Paint || t == QEvent::Expose; }

}  // namespace

MouseButton MouseButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return MouseButton::Other;
  }
}

TickInput& TickInput::instance() {
  // Lives as long as the application (a test may make a new one).
  static QPointer<TickInput> input;
  if (!input) {
    input = new TickInput;
    input->setParent(QCoreApplication::instance());
  }
  return *input;
}

void TickInput::beginTick(ShowSession& session) {
  session_ = &session;
  clock_.start();
  nextSliceMs_ = kSliceMs;
  callsUntilClock_ = kCallsPerClockRead;
}

void TickInput::endTick() {
  session_ = nullptr;
  closing_ = false;
  firstHeldMove_.reset();
  if (held_.empty()) return;
  for (Held& h : held_) {
    if (!h.receiver) continue;
    QCoreApplication::postEvent(h.receiver, h.event.release());
  }
  held_.clear();
}

bool TickInput::stopRequested() {
  if (closing_) return true;
  if (inSlice_ || --callsUntilClock_ > 0) return false;
  callsUntilClock_ = kCallsPerClockRead;
  if (clock_.elapsed() < nextSliceMs_) return false;
  letEventsIn();
  nextSliceMs_ = clock_.elapsed() + kSliceMs;
  return closing_;
}

void TickInput::letEventsIn() {
  inSlice_ = true;
  QCoreApplication::instance()->installEventFilter(this);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::instance()->removeEventFilter(this);
  inSlice_ = false;
}

bool TickInput::wouldClose(const QEvent& event) const {
  if (!session_) return false;
  using Kind = ShowSession::InputKind;
  switch (event.type()) {
    case QEvent::KeyPress:
      return session_->InputWouldClose(Kind::Key);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return session_->InputWouldClose(Kind::MouseDown, MouseButtonOf(static_cast<const QMouseEvent&>(event).button()));
    case QEvent::MouseMove:
      // In plain mode the first move only records the pointer; one held before it has done so.
      if (!session_->mousePlay() && firstHeldMove_ &&
          static_cast<const QMouseEvent&>(event).position() != *firstHeldMove_) {
        return session_->FrameStarted;
      }
      return session_->InputWouldClose(Kind::MouseMove);
    default:
      return false;
  }
}

bool TickInput::eventFilter(QObject* watched, QEvent* event) {
  if (IsPainting(event->type())) {
    held_.push_back(Held{watched, std::unique_ptr<QEvent>(event->clone())});
    return true;
  }
  if (!IsInput(event->type())) return false;
  // Input from the system reaches a window first, then Qt hands it to the widget: held at the
  // window, it is routed afresh (focus, grabs, double clicks) when it comes back. Input sent to a
  // widget itself is held the same way.
  if (!qobject_cast<QWindow*>(watched) && !watched->isWidgetType()) return false;
  if (wouldClose(*event)) closing_ = true;
  if (event->type() == QEvent::MouseMove && !firstHeldMove_) {
    firstHeldMove_ = static_cast<const QMouseEvent*>(event)->position();
  }
  held_.push_back(Held{watched, std::unique_ptr<QEvent>(event->clone())});
  return true;
}

}  // namespace tv
