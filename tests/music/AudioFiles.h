#pragma once
// Music files for the tests, encoded here from samples with FFmpeg's encoders (FLAC, Vorbis,
// Opus, MP3, AAC) or written as a plain 16-bit WAV, so that every fixture has known content.
#include <filesystem>
#include <string>
#include <vector>

namespace tv::music::testing {

// Writes samples at `rate` to `file` with `codec` (an FFmpeg encoder name; the container
// follows the extension), the same samples in each of `channels` channels. An empty result when
// written, else why not.
std::string EncodeAudioFile(const std::filesystem::path& file, const std::string& codec, const std::vector<float>& pcm,
                            int rate, int channels = 1);
// 16-bit PCM WAV of `channels` channels, each holding the same samples scaled by its 1-based number / channels.
bool WriteWaveFile(const std::filesystem::path& file, const std::vector<float>& pcm, int rate, int channels = 1);

}  // namespace tv::music::testing
