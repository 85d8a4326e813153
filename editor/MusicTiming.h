#pragma once
// Where the editor's rows fall on the music: a playback from the first row runs tick 1 at the
// music's offset, tick k (k - 1) x 50 ms later; each row launches in the tick the run's time rule
// gives it, and its burst breaks breakPhase - 1 ticks after that (the type's first drawn frame).
// "Snap to beat" moves rows so that their breaks land on the nearest beat or onset. Plain C++.
#include "ProgramList.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tv {

inline constexpr int kTickMs = 50;

struct RowTiming {
  int64_t tick = 0;         // the tick (1-based) in which the row launches, or is used up misfiring
  bool launches = false;    // false: its Time, Left or Top is no whole number (a misfire)
  int64_t breakTick = 0;    // the tick of its burst's first frame
};

// Every row's timing by the run's rule: the first row in tick max(Time, 0) + 1, each later one
// max(Time, 0) ticks after the tick of the row before, and after a misfire at least one tick on.
std::vector<RowTiming> RowTimings(const ProgramList& list);

// Music time (ms) of a tick's start, and the tick whose start is nearest to a music time.
int64_t MusicTimeOfTick(int64_t tick, int32_t offsetMs);
int64_t TickNearestTo(double musicMs, int32_t offsetMs);

// Sets the Time of rows from..to (0-based, inclusive; misfiring rows are left alone) so that each
// row's break falls in the tick nearest to the beat or onset (targetsMs, ascending) nearest to its
// present break, keeping the rows in order (a row never goes before the one above it); the row
// after `to` keeps its launch moment when it can (its Time is reduced by what the rows above it
// moved, never below 0). Returns the number of cells changed.
int SnapRowsToBeats(ProgramList& list, int from, int to, int32_t offsetMs, const std::vector<double>& targetsMs);

}  // namespace tv
