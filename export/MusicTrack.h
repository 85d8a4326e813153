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
  // The frames a video needs to hold the music to its last sample (0 when it ends before the
  // video starts).
  int framesToEnd() const;
};

// How long a video "to the end" runs: the later of the list's end (listFrames, one pass) and
// the music's end; without music, the list's end.
int FramesUntilEnd(int listFrames, const MusicTrack* music);

}  // namespace tv::video
