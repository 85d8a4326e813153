// Which files the sound port hands to Qt Multimedia: whole RIFF/WAVE files with samples only.
#include "WaveFile.h"

#include <QBuffer>
#include <QByteArray>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tv {
namespace {

QByteArray Le32(uint32_t v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

QByteArray Chunk(const char* id, const QByteArray& body) {
  QByteArray c = QByteArray(id, 4) + Le32(static_cast<uint32_t>(body.size())) + body;
  if (body.size() % 2) c += '\0';
  return c;
}

// format code, channels, rate, bits
QByteArray Fmt(uint16_t format = 1, uint16_t channels = 1, uint32_t rate = 22050, uint16_t bits = 16) {
  QByteArray f;
  f += static_cast<char>(format & 0xFF);
  f += static_cast<char>(format >> 8);
  f += static_cast<char>(channels & 0xFF);
  f += static_cast<char>(channels >> 8);
  f += Le32(rate);
  f += Le32(rate * channels * bits / 8);
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  f += static_cast<char>(align & 0xFF);
  f += static_cast<char>(align >> 8);
  f += static_cast<char>(bits & 0xFF);
  f += static_cast<char>(bits >> 8);
  return Chunk("fmt ", f);
}

QByteArray Riff(const QByteArray& chunks) { return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

const QByteArray kSamples(2000, '\x10');
const QByteArray kGood = Riff(Fmt() + Chunk("data", kSamples));

struct Case {
  const char* name;
  QByteArray bytes;
  bool playable;
};

class WaveCheck : public ::testing::TestWithParam<Case> {};

TEST_P(WaveCheck, TellsWholeWavesFromBrokenFiles) {
  QByteArray bytes = GetParam().bytes;
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  EXPECT_EQ(IsPlayableWave(buffer), GetParam().playable) << GetParam().name;
}

QByteArray WithDataSizeOf(uint32_t claimed) {
  QByteArray b = Riff(Fmt() + "data" + Le32(claimed) + kSamples);
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, WaveCheck,
    ::testing::Values(
        Case{"whole", kGood, true},
        Case{"list_and_odd_chunk_before_data", Riff(Fmt() + Chunk("LIST", "INFOabc") + Chunk("data", kSamples)), true},
        Case{"float_samples", Riff(Fmt(3, 2, 44100, 32) + Chunk("data", kSamples)), true},
        Case{"cut_after_2000_bytes", kGood.left(2000), false},
        Case{"header_only_44_bytes", kGood.left(44), false},
        Case{"empty", QByteArray(), false},
        Case{"data_longer_than_the_file", WithDataSizeOf(100000), false},
        Case{"no_samples", Riff(Fmt() + Chunk("data", QByteArray())), false},
        Case{"no_data_chunk", Riff(Fmt() + Chunk("LIST", "INFO")), false},
        Case{"data_before_format", Riff(Chunk("data", kSamples) + Fmt()), false},
        Case{"compressed_format", Riff(Fmt(0x55) + Chunk("data", kSamples)), false},
        Case{"no_channels", Riff(Fmt(1, 0) + Chunk("data", kSamples)), false},
        Case{"short_format_chunk", Riff(Chunk("fmt ", QByteArray(8, '\1')) + Chunk("data", kSamples)), false},
        Case{"not_riff", "RIFX" + kGood.mid(4), false},
        Case{"not_wave", kGood.left(8) + "AVI " + kGood.mid(12), false},
        Case{"text_file", QByteArray("[Status]\r\nRandSpeed=1\r\n"), false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(WaveCheck, DefaultSoundsArePlayable) {
  for (const char* name : {"BigFire.wav", "Tarvelle.wav"}) {
    EXPECT_TRUE(IsPlayableWaveFile(QStringLiteral(TARVELLE_BIN_DIR "/") + QString::fromLatin1(name))) << name;
  }
}

TEST(WaveCheck, MissingFileIsNotPlayable) { EXPECT_FALSE(IsPlayableWaveFile(QStringLiteral("/nonexistent/no.wav"))); }

}  // namespace
}  // namespace tv
