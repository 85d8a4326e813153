#include "WaveFile.h"

#include <QFile>
#include <QIODevice>

#include <cstdint>

namespace tv {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChunks = 1024;  // a header of more chunks than this is not a sound file

uint32_t Le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

uint16_t Le16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

bool ReadExactly(QIODevice& d, char* out, qint64 n) { return d.read(out, n) == n; }

}  // namespace

bool IsPlayableWave(QIODevice& device) {
  const qint64 start = device.pos();
  const qint64 end = device.size();
  char riff[12];
  if (!ReadExactly(device, riff, 12)) return false;
  if (QByteArray(riff, 4) != "RIFF" || QByteArray(riff + 8, 4) != "WAVE") return false;

  bool haveFormat = false;
  qint64 pos = start + 12;
  for (int n = 0; n < kMaxChunks; ++n) {
    char header[8];
    if (!device.seek(pos) || !ReadExactly(device, header, 8)) return false;
    const QByteArray id(header, 4);
    const qint64 size = Le32(header + 4);
    const qint64 body = pos + 8;
    if (body + size > end) return false;  // cut short
    if (id == "fmt ") {
      char fmt[16];
      if (size < 16 || !ReadExactly(device, fmt, 16)) return false;
      const uint16_t format = Le16(fmt);
      const uint16_t channels = Le16(fmt + 2);
      const uint32_t rate = Le32(fmt + 4);
      const uint16_t bits = Le16(fmt + 14);
      if (format != kFormatPcm && format != kFormatFloat && format != kFormatExtensible) return false;
      if (channels == 0 || rate == 0 || bits == 0 || bits % 8 != 0) return false;
      haveFormat = true;
    } else if (id == "data") {
      // The decoder takes the first data chunk after the format chunk.
      return haveFormat && size > 0;
    }
    pos = body + size + (size & 1);  // chunks are padded to an even length
  }
  return false;
}

bool IsPlayableWaveFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return IsPlayableWave(f);
}

}  // namespace tv
