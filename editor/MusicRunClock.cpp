#include "MusicRunClock.h"

#include "MusicListClock.h"
#include "MusicTiming.h"

#include <algorithm>
#include <vector>

namespace tv {

void MusicRunClock::begin(const ProgramList& list, int playRow, int32_t offsetMs) {
  int64_t firstTick = 1;
  if (playRow > 0) {
    const std::vector<RowTiming> timings = RowTimings(list);
    const auto before = static_cast<size_t>(std::min(playRow, list.rowCount()) - 1);
    firstTick = timings[before].tick;
  }
  startMs_ = MusicTimeOfTick(firstTick, offsetMs);
  ran_ = 0;
  active_ = true;
}

int64_t MusicRunClock::resumeMs() const { return startMs_ + ran_ * kTickMs; }

int64_t MusicRunClock::latestTickMs() const { return startMs_ + std::max<int64_t>(0, ran_ - 1) * kTickMs; }

int MusicRunClock::ticksDue(int64_t positionMs) const {
  if (!active_ || positionMs < 0) return 1;
  const MusicListClock rule(static_cast<int32_t>(startMs_), 1);
  const int64_t behind = rule.dueAt(positionMs) - ran_;
  return static_cast<int>(std::clamp<int64_t>(behind, 0, MusicListClock::kMaxCatchUp));
}

}  // namespace tv
