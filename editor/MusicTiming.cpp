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

int SnapRowsToBeats(ProgramList& list, int from, int to, int32_t offsetMs, const std::vector<double>& targetsMs) {
  if (targetsMs.empty() || list.rows.empty()) return 0;
  from = std::max(0, from);
  to = std::min(list.rowCount() - 1, to);
  if (from > to) return 0;
  const std::vector<RowTiming> before = RowTimings(list);
  int changed = 0;
  for (int r = from; r <= to; ++r) {
    const std::vector<RowTiming> now = RowTimings(list);  // rows above have moved
    const RowTiming& t = now[static_cast<size_t>(r)];
    if (!t.launches || !ParseListInt(list.rows[static_cast<size_t>(r)][kColTime])) continue;
    const double target = NearestTarget(targetsMs, static_cast<double>(MusicTimeOfTick(t.breakTick, offsetMs)));
    const int64_t wantBreak = TickNearestTo(target, offsetMs);
    const int64_t previous = r == 0 ? 1 : now[static_cast<size_t>(r) - 1].tick;
    const bool afterMisfire = r > 0 && !now[static_cast<size_t>(r) - 1].launches;
    const int64_t earliest = previous + (afterMisfire ? 1 : 0);
    const int64_t launch = std::max(earliest, wantBreak - (t.breakTick - t.tick));
    const std::string time = std::to_string(launch - previous);
    std::string& cell = list.rows[static_cast<size_t>(r)][kColTime];
    if (cell != time) {
      cell = time;
      ++changed;
    }
  }
  // The row below keeps its moment where it can.
  if (to + 1 < list.rowCount()) {
    std::string& next = list.rows[static_cast<size_t>(to) + 1][kColTime];
    if (ParseListInt(next)) {
      const std::vector<RowTiming> now = RowTimings(list);
      const int64_t wanted = before[static_cast<size_t>(to) + 1].tick;
      const int64_t previous = now[static_cast<size_t>(to)].tick;
      const std::string time = std::to_string(std::max<int64_t>(0, wanted - previous));
      if (next != time && *ParseListInt(next) >= 0) {
        next = time;
        ++changed;
      }
    }
  }
  return changed;
}

}  // namespace tv
