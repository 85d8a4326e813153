#include "MusicListClock.h"

#include "ShowSession.h"

#include <algorithm>
#include <memory>

namespace tv {

int64_t MusicListClock::dueAt(int64_t positionMs) const {
  const int64_t sinceTickZero = positionMs - offsetMs_;
  return sinceTickZero < 0 ? 0 : sinceTickZero / kTickMs + 1;
}

ListSteps MusicListClock::update(int64_t positionMs) {
  ListSteps steps;
  steps.toMusic = true;
  // A step back of more than half the track is the loop; a small one is the clock's jitter.
  if (last_ >= 0 && positionMs < last_ - lengthMs_ / 2) {
    steps.newPass = true;
    done_ = 0;
  }
  last_ = positionMs;
  const int64_t behind = dueAt(positionMs) - done_;
  steps.ticks = static_cast<int>(std::clamp<int64_t>(behind, 0, kMaxCatchUp));
  done_ += steps.ticks;
  return steps;
}

void FollowMusic(ShowSession& session, int32_t offsetMs, int64_t lengthMs, std::function<int64_t()> positionMs) {
  auto clock = std::make_shared<MusicListClock>(offsetMs, lengthMs);
  session.setListClock([clock, position = std::move(positionMs)]() -> ListSteps {
    const int64_t at = position();
    if (at < 0) return {};
    return clock->update(at);
  });
}

}  // namespace tv
