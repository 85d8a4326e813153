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

// What "snap to beat" moves rows onto: the beats, the onsets, or both.
enum class SnapTo { Beats, Onsets, Both };

// The music a snap works from, ms of the music, each ascending. The beats also give the local
// beat (the gap between beats around a moment), which bounds how far a row may move.
struct SnapMusic {
  std::vector<double> beatsMs;
  std::vector<double> onsetsMs;
};

// The local beat at a moment: the lower median of the gaps between the beats around the beat
// nearest to it (two on either side), so that one long rest or a missing beat does not widen it;
// 0 with fewer than two beats.
double LocalBeatMs(const std::vector<double>& beatsMs, double atMs);

struct SnapMove {
  int row = 0;              // 0-based
  int64_t oldBreakMs = 0;   // music time of its break before and after
  int64_t newBreakMs = 0;
};

// Snaps rows first..last (0-based, inclusive): each such row that launches moves so that its break
// falls in the tick nearest to the target (beat, onset or either) nearest to where it breaks now,
// all targets chosen from the rows' places before anything moves; a row whose nearest target lies
// more than half the local beat away stays. Every other row keeps its launch tick: the first row
// after the range takes what the rows above it moved into its Time. Rows keep their order: a row
// never goes before the one above it nor past the next row that keeps its place (it stops there).
// Returns the rows whose break moved, in order; cells that need no change stay byte for byte.
std::vector<SnapMove> SnapRowsToBeats(ProgramList& list, int first, int last, int32_t offsetMs, const SnapMusic& music,
                                      SnapTo targets = SnapTo::Both);

}  // namespace tv
