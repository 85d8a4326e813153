#pragma once
// A list's music in an exported video: decoded samples at the video's audio rate, placed so that
// the music's time `offsetMs` falls at the start of the video (the start of the list's tick 0,
// the first frame's tick). The launch sounds are mixed over it; before the music starts (a
// negative offset) and after it ends, the track holds only them.
#include "VideoEncoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv::video {

struct MusicTrack {
  std::vector<float> samples;  // mono, -1..1, at kAudioRate
  int32_t offsetMs = 0;        // music time at the video's start

  // Adds the music of the video's samples [from, from + n) into out, clipping the sum to -1..1.
  void mixInto(float* out, size_t n, int64_t from) const;
};

}  // namespace tv::video
