#include "MusicTiming.h"

#include "Bursts.h"
#include "ListFile.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tv {
namespace {

int BreakPhaseOf(const ListCells& row) {
  const BurstTypeInfo* info = FindBurstType(TypeCodeOf(row[kColType]));
  return info ? info->breakPhase : 1;
}

double NearestTarget(const std::vector<double>& sorted, double t) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), t);
  if (it == sorted.end()) return sorted.back();
  if (it != sorted.begin() && t - *(it - 1) <= *it - t) return *(it - 1);
  return *it;
}

}  // namespace

std::vector<RowTiming> RowTimings(const ProgramList& list) {
  std::vector<RowTiming> out;
  out.reserve(list.rows.size());
  int64_t previous = 1;      // the tick of the last launch (tick 1 before the first row)
  bool afterMisfire = false;
  for (const ListCells& row : list.rows) {
    RowTiming t;
    const std::optional<int32_t> time = ParseListInt(row[kColTime]);
    const bool place = ParseListInt(row[kColLeft]) && ParseListInt(row[kColTop]);
    if (!time) {
      // Examined in the tick after the one before (or its own, right after a launch) and used up.
      t.tick = previous + (afterMisfire ? 1 : 0);
    } else {
      t.tick = previous + std::max<int64_t>(*time, afterMisfire ? 1 : 0);
    }
    t.launches = time && place;
    t.breakTick = t.tick + BreakPhaseOf(row) - 1;
    out.push_back(t);
    previous = t.tick;
    afterMisfire = !t.launches;
  }
  return out;
}

int64_t MusicTimeOfTick(int64_t tick, int32_t offsetMs) { return offsetMs + (tick - 1) * kTickMs; }

int64_t TickNearestTo(double musicMs, int32_t offsetMs) {
  return static_cast<int64_t>(std::llround((musicMs - offsetMs) / kTickMs)) + 1;
}

double LocalBeatMs(const std::vector<double>& beatsMs, double atMs) {
  if (beatsMs.size() < 2) return 0;
  const auto it = std::lower_bound(beatsMs.begin(), beatsMs.end(), atMs);
  size_t i = static_cast<size_t>(it - beatsMs.begin());
  if (i == beatsMs.size() || (i > 0 && atMs - beatsMs[i - 1] <= beatsMs[i] - atMs)) --i;
  std::vector<double> gaps;
  for (size_t k = i >= 2 ? i - 2 : 0; k + 1 < beatsMs.size() && k <= i + 1; ++k) gaps.push_back(beatsMs[k + 1] - beatsMs[k]);
  std::sort(gaps.begin(), gaps.end());
  return gaps[(gaps.size() - 1) / 2];
}

std::vector<SnapMove> SnapRowsToBeats(ProgramList& list, int first, int last, int32_t offsetMs, const SnapMusic& music,
                                      SnapTo targets) {
  std::vector<SnapMove> moves;
  const int n = list.rowCount();
  first = std::max(0, first);
  last = std::min(n - 1, last);
  if (first > last) return moves;
  std::vector<double> pool;
  if (targets != SnapTo::Onsets) pool = music.beatsMs;
  if (targets != SnapTo::Beats) {
    pool.insert(pool.end(), music.onsetsMs.begin(), music.onsetsMs.end());
    std::sort(pool.begin(), pool.end());
  }
  if (pool.empty()) return moves;

  // Every target is chosen from the rows' places as they are now.
  const std::vector<RowTiming> before = RowTimings(list);
  auto at = [](auto& v, int r) -> auto& { return v[static_cast<size_t>(r)]; };
  std::vector<char> hasTime(static_cast<size_t>(n), 0), moving(static_cast<size_t>(n), 0);
  std::vector<int64_t> want(static_cast<size_t>(n));
  for (int r = 0; r < n; ++r) {
    at(hasTime, r) = ParseListInt(at(list.rows, r)[kColTime]).has_value();
    at(want, r) = at(before, r).tick;
  }
  for (int r = first; r <= last; ++r) {
    const RowTiming& t = at(before, r);
    if (!t.launches || !at(hasTime, r)) continue;
    const double now = static_cast<double>(MusicTimeOfTick(t.breakTick, offsetMs));
    const double target = NearestTarget(pool, now);
    const double beat = LocalBeatMs(music.beatsMs, now);
    if (beat <= 0 || std::abs(target - now) > beat / 2) continue;  // nothing near enough: it stays
    const int64_t launch = t.tick + TickNearestTo(target, offsetMs) - t.breakTick;
    if (launch == t.tick) continue;
    at(want, r) = launch;
    at(moving, r) = 1;
  }

  // A row in the tick after a misfire's goes at least one tick later; a row without a Time
  // follows the row above; every other row that does not move keeps its tick. upper: the
  // latest tick a row may take without pushing a row below that keeps its tick.
  auto gapAfter = [&](int r) -> int64_t { return at(before, r).launches ? 0 : 1; };
  auto keeps = [&](int r) { return at(hasTime, r) && !at(moving, r); };
  constexpr int64_t kFree = INT64_MAX / 4;
  std::vector<int64_t> upper(static_cast<size_t>(n), kFree);
  for (int r = n - 2; r >= 0; --r) {
    const int64_t below = keeps(r + 1) ? at(before, r + 1).tick : at(upper, r + 1);
    at(upper, r) = below >= kFree ? kFree : below - gapAfter(r);
  }
  int64_t previous = 1;
  for (int r = 0; r < n; ++r) {
    const int64_t earliest = previous + (r > 0 ? gapAfter(r - 1) : 0);
    int64_t tick = earliest;
    if (at(hasTime, r)) {
      tick = at(moving, r) ? std::clamp(at(want, r), earliest, std::max(earliest, at(upper, r)))
                           : std::max(at(before, r).tick, earliest);
      std::string& cell = at(list.rows, r)[kColTime];
      const int64_t was = previous + std::max<int64_t>(*ParseListInt(cell), r > 0 ? gapAfter(r - 1) : 0);
      if (tick != was) cell = std::to_string(tick - previous);
    }
    previous = tick;
  }

  const std::vector<RowTiming> after = RowTimings(list);
  for (int r = first; r <= last; ++r) {
    if (!at(before, r).launches || at(after, r).breakTick == at(before, r).breakTick) continue;
    moves.push_back({r, MusicTimeOfTick(at(before, r).breakTick, offsetMs), MusicTimeOfTick(at(after, r).breakTick, offsetMs)});
  }
  return moves;
}

}  // namespace tv
