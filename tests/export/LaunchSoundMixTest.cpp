// The launch sounds of an export: wave decoding, and the mix that follows the sound port's rules
// (a cue cuts the playing sound; with "Next" it is skipped while one plays; the default beep for
// a file that cannot be played; silence elsewhere). Samples are compared exactly.
#include "GifPalette.h"
#include "LaunchSoundMix.h"
#include "VideoEncoder.h"
#include "WaveBytes.h"
#include "WaveFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tv::video {
namespace {

using testing::Pcm16;
using testing::WaveBytes;

TEST(WaveFile, SixteenBitMonoReadsSampleForSample) {
  const auto w = DecodeWave(WaveBytes(Pcm16({0, 16384, -32768, 32767}), 48000, 1, 16), 48000);
  ASSERT_TRUE(w);
  EXPECT_EQ(*w, (std::vector<float>{0.0f, 0.5f, -1.0f, 32767 / 32768.0f}));
}

TEST(WaveFile, ChannelsAreFoldedAndEightBitIsCentred) {
  const auto stereo = DecodeWave(WaveBytes(Pcm16({16384, 0, -16384, -16384}), 48000, 2, 16), 48000);
  ASSERT_TRUE(stereo);
  EXPECT_EQ(*stereo, (std::vector<float>{0.25f, -0.5f}));
  const auto eight = DecodeWave(WaveBytes(std::string("\x80\xC0\x40", 3), 48000, 1, 8), 48000);
  ASSERT_TRUE(eight);
  EXPECT_EQ(*eight, (std::vector<float>{0.0f, 0.5f, -0.5f}));
}

TEST(WaveFile, OtherRatesAreResampledToTheTrackRate) {
  const auto w = DecodeWave(WaveBytes(Pcm16(std::vector<int16_t>(24000, 1000)), 24000, 1, 16), 48000);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->size(), 48000u);  // one second stays one second
  EXPECT_FLOAT_EQ((*w)[12345], 1000 / 32768.0f);
}

TEST(WaveFile, WhatIsNoPlayableWaveIsRefused) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"text", "hello, this is not a wave file at all"},
      {"riff of another kind", "RIFF\x04\0\0\0AVI "},
      {"no format chunk", std::string("RIFF\x0c\0\0\0WAVEdata\0\0\0\0", 20)},
      {"compressed (ADPCM)", WaveBytes(std::string(8, '\0'), 8000, 1, 4, 2)},
      {"zero channels", WaveBytes(std::string(8, '\0'), 8000, 0, 16)},
  };
  for (const Case& c : cases) EXPECT_FALSE(DecodeWave(c.bytes, 48000)) << c.name;
}

class Mix : public ::testing::Test {
 protected:
  std::string wave(const char* name, const std::vector<int16_t>& samples) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(testing::WriteBytes(path, WaveBytes(Pcm16(samples), kAudioRate, 1, 16)));
    return path.toStdString();  // ASCII: the same bytes in Shift-JIS
  }
  std::vector<float> render(LaunchSoundMix& mix, size_t n) {
    std::vector<float> v(n, 99.0f);
    mix.render(v.data(), n);
    return v;
  }
  static std::vector<float> Floats(const std::vector<int16_t>& s) {
    std::vector<float> v;
    for (int16_t x : s) v.push_back(x / 32768.0f);
    return v;
  }
  QTemporaryDir dir;
};

TEST_F(Mix, SilenceUntilTheCueThenTheWavesSamplesThenSilence) {
  const std::vector<int16_t> s = {100, -200, 300, -400, 500};
  LaunchSoundMix mix(kAudioRate);
  EXPECT_EQ(render(mix, 7), std::vector<float>(7, 0.0f));
  mix.apply({3, wave("a.wav", s), false});
  EXPECT_TRUE(mix.isPlaying());
  std::vector<float> want = Floats(s);
  want.resize(9, 0.0f);
  EXPECT_EQ(render(mix, 9), want);
  EXPECT_FALSE(mix.isPlaying());
}

TEST_F(Mix, ACueCutsOffTheSoundStillPlaying) {
  LaunchSoundMix mix(kAudioRate);
  mix.apply({1, wave("long.wav", std::vector<int16_t>(100, 1000)), false});
  EXPECT_EQ(render(mix, 3), std::vector<float>(3, 1000 / 32768.0f));
  mix.apply({2, wave("short.wav", {-7, -8}), false});
  EXPECT_EQ(render(mix, 4), (std::vector<float>{-7 / 32768.0f, -8 / 32768.0f, 0.0f, 0.0f}));
}

TEST_F(Mix, WithNextACueIsSkippedWhileASoundPlaysAndPlaysOnceItHasEnded) {
  LaunchSoundMix mix(kAudioRate);
  const std::string first = wave("first.wav", {1000, 1000, 1000});
  const std::string second = wave("second.wav", {-5, -6});
  mix.apply({1, first, true});
  render(mix, 2);
  mix.apply({2, second, true});  // the first still plays: skipped
  EXPECT_EQ(render(mix, 3), (std::vector<float>{1000 / 32768.0f, 0.0f, 0.0f}));
  mix.apply({3, second, true});
  EXPECT_EQ(render(mix, 2), (std::vector<float>{-5 / 32768.0f, -6 / 32768.0f}));
}

TEST_F(Mix, AFileThatCannotBePlayedBeepsAndTheBeepDoesNotHoldBackTheNext) {
  LaunchSoundMix mix(kAudioRate);
  const std::string good = wave("good.wav", {42});
  mix.apply({1, dir.filePath("missing.wav").toStdString(), false});
  EXPECT_FALSE(mix.isPlaying());
  const std::vector<float> beep = LaunchSoundMix::Beep(kAudioRate);
  ASSERT_GT(beep.size(), 1000u);
  EXPECT_EQ(render(mix, 1000), std::vector<float>(beep.begin(), beep.begin() + 1000));
  mix.apply({2, good, true});  // "Next" does not wait for the beep
  EXPECT_EQ(render(mix, 2), (std::vector<float>{42 / 32768.0f, 0.0f}));
  EXPECT_TRUE(testing::WriteBytes(dir.filePath("bad.wav"), "RIFF garbage"));
  mix.apply({3, dir.filePath("bad.wav").toStdString(), false});
  EXPECT_EQ(render(mix, 10), std::vector<float>(beep.begin(), beep.begin() + 10));
}

TEST_F(Mix, StopAllSilencesTheTrack) {
  LaunchSoundMix mix(kAudioRate);
  mix.apply({1, wave("a.wav", std::vector<int16_t>(10, 500)), false});
  render(mix, 2);
  mix.apply({2, {}, false, true});
  EXPECT_FALSE(mix.isPlaying());
  EXPECT_EQ(render(mix, 3), std::vector<float>(3, 0.0f));
}

TEST(RecordingSoundPort, RecordsCuesWithTheirTickAndAnswersIsPlayingFromTheMix) {
  RecordingSoundPort port;
  port.setTick(4);
  port.play("a.wav", false);
  port.play("b.wav", true);
  port.setTick(9);
  port.stopAll();
  EXPECT_FALSE(port.isPlaying());
  port.setPlayingQuery([] { return true; });
  EXPECT_TRUE(port.isPlaying());
  EXPECT_EQ(port.take(), (std::vector<SoundCue>{{4, "a.wav", false, false}, {4, "b.wav", true, false}, {9, {}, false, true}}));
  EXPECT_TRUE(port.take().empty());
}

TEST(VideoFormat, TheExtensionChoosesTheFormat) {
  struct Case {
    const char* path;
    std::optional<VideoFormat> format;
  };
  for (const Case& c : std::vector<Case>{{"show.mp4", VideoFormat::Mp4},
                                         {"a/b/SHOW.WebM", VideoFormat::WebM},
                                         {"x.gif", VideoFormat::Gif},
                                         {"x.png", std::nullopt},
                                         {"mp4", std::nullopt},
                                         {"dir.mp4/file", std::nullopt},
                                         {"x.mp4.part", std::nullopt}}) {
    EXPECT_EQ(VideoFormatOfPath(c.path), c.format) << c.path;
  }
  EXPECT_EQ(EncodedSide(VideoFormat::Mp4, 161), 162);
  EXPECT_EQ(EncodedSide(VideoFormat::Mp4, 160), 160);
  EXPECT_EQ(EncodedSide(VideoFormat::WebM, 161), 161);
}

TEST(GifPalette, AFrameOfFewColoursKeepsEveryColourExactly) {
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(Qt::black);
  for (int i = 0; i < 200; ++i) img.setPixel(i % 40, i / 40, qRgb(i, 255 - i, i / 2));
  std::vector<uint8_t> idx(40 * 30);
  const IndexedFrame f = IndexFrame(img, idx.data(), 40);
  EXPECT_TRUE(f.exact);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(f.palette[idx[static_cast<size_t>(y * 40 + x)]], img.pixel(x, y)) << x << "," << y;
}

TEST(GifPalette, AFrameOfMoreColoursKeepsTheMostFrequentAndMapsTheRestToTheNearest) {
  QImage img(100, 100, QImage::Format_RGB32);
  img.fill(Qt::black);
  // 255 colours of 20 pixels each and black, then 300 single pixels of 300 dark reds.
  for (int c = 0; c < 255; ++c)
    for (int k = 0; k < 20; ++k) img.setPixel((c * 20 + k) % 100, (c * 20 + k) / 100, qRgb(c, 0, 255));
  for (int k = 0; k < 300; ++k) img.setPixel((5100 + k) % 100, (5100 + k) / 100, qRgb(20 + k % 150, 0, k / 150));
  std::vector<uint8_t> idx(100 * 100);
  const IndexedFrame f = IndexFrame(img, idx.data(), 100);
  EXPECT_FALSE(f.exact);
  EXPECT_EQ(f.palette[idx[0]], qRgb(0, 0, 255));
  EXPECT_EQ(f.palette[idx[9999]], qRgb(0, 0, 0));
  for (int y = 0; y < 51; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(f.palette[idx[static_cast<size_t>(y * 100 + x)]], img.pixel(x, y));
  // A dark red is nearer black than any of the kept blues.
  EXPECT_EQ(f.palette[idx[5100]], qRgb(0, 0, 0));
}

}  // namespace
}  // namespace tv::video
