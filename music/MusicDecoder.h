#pragma once
// Decoding of a music track (WAV, FLAC, Ogg Vorbis and Opus, MP3, AAC, and whatever else the
// installed FFmpeg reads) into mono float samples at a chosen rate: the channels are mixed down,
// the encoders' priming samples are dropped, sample 0 is the music's time 0.
#include <filesystem>
#include <string>
#include <vector>

namespace tv::music {

// The longest track decoded: a longer file is refused rather than filling the memory
// (30 minutes at 48 kHz are some 350 MB of floats).
inline constexpr int kMaxMusicSeconds = 30 * 60;

struct DecodedMusic {
  std::vector<float> samples;  // mono, -1..1
  int sampleRate = 0;
  std::string error;  // empty when decoded; else an English reason ("no audio stream", ...)
  bool ok() const { return error.empty(); }
  double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

DecodedMusic DecodeMusicFile(const std::filesystem::path& file, int sampleRate);

}  // namespace tv::music
