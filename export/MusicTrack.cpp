#include "MusicTrack.h"

#include <algorithm>

namespace tv::video {

void MusicTrack::mixInto(float* out, size_t n, int64_t from) const {
  const int64_t start = from + static_cast<int64_t>(offsetMs) * kAudioRate / 1000;  // music sample of out[0]
  const auto size = static_cast<int64_t>(samples.size());
  for (size_t i = 0; i < n; ++i) {
    const int64_t at = start + static_cast<int64_t>(i);
    if (at >= 0 && at < size) out[i] = std::clamp(out[i] + samples[static_cast<size_t>(at)], -1.0f, 1.0f);
  }
}

int MusicTrack::framesToEnd() const {
  const int64_t left = static_cast<int64_t>(samples.size()) - static_cast<int64_t>(offsetMs) * kAudioRate / 1000;
  return left <= 0 ? 0 : static_cast<int>((left + kSamplesPerTick - 1) / kSamplesPerTick);
}

int FramesUntilEnd(int listFrames, const MusicTrack* music) {
  return music ? std::max(listFrames, music->framesToEnd()) : listFrames;
}

}  // namespace tv::video
