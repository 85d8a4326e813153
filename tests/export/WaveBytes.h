#pragma once
// Wave files for tests: 16-bit PCM mono (or of other shapes), written into memory or a file.
#include <QFile>
#include <QString>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace tv::video::testing {

inline void PutLe(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A RIFF WAVE of raw sample bytes.
inline std::string WaveBytes(const std::string& data, int rate, int channels, int bits, int format = 1) {
  std::string s = "RIFF";
  PutLe(s, static_cast<uint32_t>(36 + data.size()), 4);
  s += "WAVEfmt ";
  PutLe(s, 16, 4);
  PutLe(s, static_cast<uint32_t>(format), 2);
  PutLe(s, static_cast<uint32_t>(channels), 2);
  PutLe(s, static_cast<uint32_t>(rate), 4);
  PutLe(s, static_cast<uint32_t>(rate * channels * bits / 8), 4);
  PutLe(s, static_cast<uint32_t>(channels * bits / 8), 2);
  PutLe(s, static_cast<uint32_t>(bits), 2);
  s += "data";
  PutLe(s, static_cast<uint32_t>(data.size()), 4);
  return s + data;
}

inline std::string Pcm16(const std::vector<int16_t>& samples) {
  std::string d;
  for (int16_t v : samples) PutLe(d, static_cast<uint16_t>(v), 2);
  return d;
}

// A sine tone: `seconds` long, `hz`, peak `amplitude` of full scale, 16-bit mono at `rate`.
inline std::vector<int16_t> Tone(double seconds, double hz, double amplitude, int rate) {
  std::vector<int16_t> v(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < v.size(); ++i) {
    v[i] = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * i / rate)));
  }
  return v;
}

inline bool WriteBytes(const QString& path, const std::string& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

}  // namespace tv::video::testing
