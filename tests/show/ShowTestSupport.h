#pragma once
// Settings shared by the show tests.
#include "Settings.h"

namespace tv::test {

// The default show with neither random launches nor sounds: only what a test asks for goes up.
inline ShowSettings QuietSettings() {
  ShowSettings s = DefaultShowSettings("/nowhere/");
  s.RandFlag = false;
  for (int t = 1; t <= 9; ++t) s.sound.play[t] = false;
  return s;
}

}  // namespace tv::test
