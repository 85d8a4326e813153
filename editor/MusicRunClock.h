#pragma once
// The preview's frame ticks while the list's music plays: the music starts with the run at the
// moment of the run's first tick (tick 1 of a run from row p sounds where the tick before row p's
// launch falls on the list's time axis), and every timer event runs the ticks the music's
// position has made due, so the preview never drifts from the music however late the timer is.
// Plain C++; the window asks it what to run and where to start or resume the music.
#include "ProgramList.h"

#include <cstdint>

namespace tv {

class MusicRunClock {
 public:
  // A run begins at PlayRow playRow.
  void begin(const ProgramList& list, int playRow, int32_t offsetMs);
  void end() { active_ = false; }
  bool active() const { return active_; }

  // Where the music is to (re)start now, ms into it: tick 1's time plus the ticks run so far.
  int64_t resumeMs() const;
  // The music's time of the latest tick (its start), for the playback position on the strip.
  int64_t latestTickMs() const;
  // The timer fired with the music heard at positionMs (< 0: it does not play): the ticks to run
  // now; one a timer event without music, as ever; a few at most when far behind.
  int ticksDue(int64_t positionMs) const;
  // A tick ran (the run's onTick).
  void tickRan() { ++ran_; }
  int64_t ticksRun() const { return ran_; }

 private:
  bool active_ = false;
  int64_t startMs_ = 0;  // music time of the run's tick 1
  int64_t ran_ = 0;
};

}  // namespace tv
