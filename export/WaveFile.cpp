#include "WaveFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tv::video {
namespace {

uint32_t Le(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t{static_cast<uint8_t>(b[at + static_cast<size_t>(i)])} << (8 * i);
  return v;
}

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

// One sample of `bits` at `at` in -1..1.
float Sample(std::string_view b, size_t at, uint16_t format, int bits) {
  if (format == kFloat) {
    const uint32_t raw = Le(b, at, 4);
    float f;
    std::memcpy(&f, &raw, 4);
    return std::isfinite(f) ? f : 0.0f;
  }
  switch (bits) {
    case 8: return (static_cast<float>(static_cast<uint8_t>(b[at])) - 128.0f) / 128.0f;
    case 16: return static_cast<float>(static_cast<int16_t>(Le(b, at, 2))) / 32768.0f;
    case 24: {
      int32_t v = static_cast<int32_t>(Le(b, at, 3) << 8) >> 8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<int32_t>(Le(b, at, 4))) / 2147483648.0f;
  }
}

}  // namespace

std::optional<std::vector<float>> DecodeWave(std::string_view b, int sampleRate) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE" || sampleRate <= 0) return std::nullopt;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  std::string_view data;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string_view id = b.substr(at, 4);
    const uint64_t size = Le(b, at + 4, 4);
    const size_t body = at + 8;
    const size_t avail = b.size() - body;
    const auto len = static_cast<size_t>(size < avail ? size : avail);  // a cut last chunk keeps what is there
    if (id == "fmt " && len >= 16) {
      format = static_cast<uint16_t>(Le(b, body, 2));
      channels = static_cast<uint16_t>(Le(b, body + 2, 2));
      rate = Le(b, body + 4, 4);
      bits = static_cast<uint16_t>(Le(b, body + 14, 2));
      if (format == kExtensible && len >= 26) format = static_cast<uint16_t>(Le(b, body + 24, 2));
      haveFormat = true;
    } else if (id == "data") {
      data = b.substr(body, len);
    }
    at = body + len + (len & 1);
  }
  if (!haveFormat || channels == 0 || rate == 0 || rate > 1'000'000) return std::nullopt;
  const bool pcm = format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == kFloat && bits == 32;
  if (!pcm && !flt) return std::nullopt;

  const size_t frameBytes = size_t{channels} * (bits / 8);
  const size_t frames = data.size() / frameBytes;
  std::vector<float> mono(frames);
  for (size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (size_t c = 0; c < channels; ++c) sum += Sample(data, f * frameBytes + c * (bits / 8), format, bits);
    mono[f] = sum / static_cast<float>(channels);
  }
  if (static_cast<int>(rate) == sampleRate) return mono;

  const double step = static_cast<double>(rate) / sampleRate;
  const auto outFrames = static_cast<size_t>(std::floor(static_cast<double>(frames) / step));
  std::vector<float> out(outFrames);
  for (size_t i = 0; i < outFrames; ++i) {
    const double pos = static_cast<double>(i) * step;
    const auto k = static_cast<size_t>(pos);
    const double t = pos - static_cast<double>(k);
    const float a = mono[k];
    const float c = k + 1 < frames ? mono[k + 1] : a;
    out[i] = static_cast<float>(a + (c - a) * t);
  }
  return out;
}

}  // namespace tv::video
