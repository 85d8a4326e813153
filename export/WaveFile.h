#pragma once
// A wave file's samples for the audio track: RIFF WAVE with PCM (8, 16, 24 or 32 bit) or IEEE
// float (32 bit) samples, any channel count, folded to mono and resampled (linear) to the track's
// rate. Anything else reads as unplayable, as the platform's sound would refuse it.
#include <optional>
#include <string_view>
#include <vector>

namespace tv::video {

// Mono samples in -1..1 at `sampleRate`; empty optional when the bytes are no playable wave.
std::optional<std::vector<float>> DecodeWave(std::string_view bytes, int sampleRate);

}  // namespace tv::video
