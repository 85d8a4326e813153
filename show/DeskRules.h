#pragma once
// The rules of a show desk (a show per monitor, or a show and black monitors), for both faces.
//
// Input on a monitor's black window (section Display's primary-only mode: a monitor without a
// show), judged by the rules of the show that holds the keyboard: a key as a key; the right or
// middle button closes at once; in plain mode the left button and a move away from the first
// position seen there end the show as a key does once a tick has run. Both faces' black windows
// forward to one of these.
#include "ShowSession.h"

#include <optional>
#include <utility>
#include <vector>

namespace tv {

class BlackWindowInput {
 public:
  void key(ShowSession& show) { show.FormKeyDown(); }
  void mouseDown(ShowSession& show, MouseButton button);
  void mouseMove(ShowSession& show, int x, int y);

 private:
  std::optional<std::pair<int, int>> firstPointer_;
};

// A close request on one show of a desk: that show's close query (FormCloseQuery). When it was
// refused for a wrong password (the asking show's input then counts again only from the next tick)
// every show of the desk is held so; a close refused while the show holds its close lock changes
// nothing.
bool QueryDeskClose(ShowSession& asking, PasswordGate& gate, const std::vector<ShowSession*>& shows);

}  // namespace tv
