#include "DeskRules.h"

namespace tv {

void BlackWindowInput::mouseDown(ShowSession& show, MouseButton button) {
  if (button == MouseButton::Right || button == MouseButton::Middle) {
    show.FormMouseDown(MouseButton::Right, 0, 0);  // asks to close and launches nothing
  } else if (button == MouseButton::Left && !show.mousePlay()) {
    show.FormKeyDown();  // plain mode: ends the show once a tick has run
  }
}

void BlackWindowInput::mouseMove(ShowSession& show, int x, int y) {
  if (!firstPointer_) {
    firstPointer_ = std::pair{x, y};
    return;
  }
  if (*firstPointer_ != std::pair{x, y} && !show.mousePlay()) show.FormKeyDown();
}

bool QueryDeskClose(ShowSession& asking, PasswordGate& gate, const std::vector<ShowSession*>& shows) {
  const bool lockedBefore = asking.CloseLocked;
  if (asking.FormCloseQuery(gate)) return true;
  if (!lockedBefore)  // the close lock was cleared by input: the password was refused
    for (ShowSession* s : shows) s->FrameStarted = false;
  return false;
}

}  // namespace tv
