// The list's music in an exported video: placed so that its time `offsetMs` is the video's start
// (tick 0), the launch sounds mixed over it; checked on the samples and on videos decoded back.
#include "MusicTrack.h"
#include "SjisQt.h"
#include "SyntheticTracks.h"
#include "VideoExport.h"
#include "VideoReader.h"
#include "WaveBytes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace tv::video {
namespace {

using testing::DecodeVideo;
using testing::DecodedVideo;

TEST(MusicTrack, MusicTimeOffsetIsTheVideosStart) {
  MusicTrack music;
  music.samples.resize(kAudioRate);  // one second, its sample i holding i
  for (size_t i = 0; i < music.samples.size(); ++i) music.samples[i] = static_cast<float>(i) * 1e-6f;
  struct Case {
    int32_t offsetMs;
    int64_t from;       // video sample
    float firstSample;  // what out[0] then gets; -1: silence
  };
  for (const Case& c : {Case{0, 0, 0.0f}, Case{500, 0, 24000e-6f}, Case{500, 100, 24100e-6f},
                        Case{-250, 12001, 1e-6f}, Case{-250, 11999, -1}, Case{0, 48000, -1}}) {
    SCOPED_TRACE(std::to_string(c.offsetMs) + " ms, video sample " + std::to_string(c.from));
    music.offsetMs = c.offsetMs;
    float out[4] = {0, 0, 0, 0};
    music.mixInto(out, 1, c.from);
    if (c.firstSample < 0) EXPECT_EQ(out[0], 0.0f);
    else EXPECT_FLOAT_EQ(out[0], c.firstSample);
  }
}

TEST(MusicTrack, TheMixIsClippedNotWrapped) {
  MusicTrack music{std::vector<float>(10, 0.8f), 0};
  float out[10];
  std::fill(out, out + 10, 0.7f);
  music.mixInto(out, 10, 0);
  EXPECT_EQ(out[3], 1.0f);
  std::fill(out, out + 10, -0.1f);
  music.mixInto(out, 10, 0);
  EXPECT_FLOAT_EQ(out[3], 0.7f);
}

// Black frames; a launch cue in tick `cueTick` (0: none).
class QuietSource : public FrameSource {
 public:
  QuietSource(SoundPort* port, std::string wave, int cueTick)
      : port_(port), wave_(std::move(wave)), cueTick_(cueTick), frame_(64, 48, QImage::Format_RGB32) {
    frame_.fill(Qt::black);
  }
  void advance() override {
    if (++tick_ == cueTick_ && port_) port_->play(wave_, false);
  }
  const QImage& frame() const override { return frame_; }

 private:
  SoundPort* port_;
  std::string wave_;
  int cueTick_;
  QImage frame_;
  int tick_ = 0;
};

double FirstLoudMs(const std::vector<float>& s, int rate) {
  for (size_t i = 0; i < s.size(); ++i)
    if (std::abs(s[i]) > 0.4f) return 1000.0 * static_cast<double>(i) / rate;
  return -1;
}

double Rms(const std::vector<float>& s, double from, double to, int rate) {
  const auto a = static_cast<size_t>(from * rate), b = std::min(s.size(), static_cast<size_t>(to * rate));
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double{s[i]} * s[i];
  return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : -1;
}

struct SyncCase {
  const char* file;
  int32_t offsetMs;
};

class MusicInTheVideo : public ::testing::TestWithParam<SyncCase> {};

// A click at 1.5 s of the music lands at 1.5 s - offset in the decoded video, within one frame.
TEST_P(MusicInTheVideo, DecodedBackTheMusicIsWithinOneFrameOfTickZero) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromLatin1(GetParam().file));
  auto music = std::make_shared<MusicTrack>(
      MusicTrack{music::testing::Clicks({1500}, 4.0, kAudioRate), GetParam().offsetMs});
  QuietSource source(nullptr, {}, 0);
  ExportRequest request{path, 60, true, music};
  ASSERT_EQ(ExportVideo(request, source, 64, 48, nullptr).status, ExportStatus::Done);
  const DecodedVideo v = DecodeVideo(path, false);
  ASSERT_EQ(v.error, "");
  ASSERT_TRUE(v.hasAudio);
  const double expected = 1500.0 - GetParam().offsetMs;
  const double found = FirstLoudMs(v.audio, v.sampleRate);
  EXPECT_NEAR(found, expected, 1000.0 / kFramesPerSecond) << "click found at " << found << " ms";
}

INSTANTIATE_TEST_SUITE_P(Cases, MusicInTheVideo,
                         ::testing::Values(SyncCase{"at0.mp4", 0}, SyncCase{"at500.mp4", 500},
                                           SyncCase{"before.mp4", -750}, SyncCase{"at500.webm", 500},
                                           SyncCase{"at1000.webm", 1000}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

TEST(MusicInTheVideo, LaunchSoundsAreMixedOverTheMusic) {
  QTemporaryDir dir;
  const QString wave = dir.filePath(QStringLiteral("tone.wav"));
  ASSERT_TRUE(testing::WriteBytes(wave, testing::WaveBytes(testing::Pcm16(testing::Tone(0.5, 1000, 0.4, kAudioRate)),
                                                           kAudioRate, 1, 16)));
  std::vector<float> bed(static_cast<size_t>(kAudioRate * 2));
  for (size_t i = 0; i < bed.size(); ++i) bed[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 150.0 * i / kAudioRate));
  auto music = std::make_shared<MusicTrack>(MusicTrack{bed, 0});
  RecordingSoundPort cues;
  QuietSource source(&cues, SjisFromQString(wave), 11);  // the cue from 0.5 s on
  const QString path = dir.filePath(QStringLiteral("mixed.mp4"));
  ASSERT_EQ(ExportVideo({path, 30, true, music}, source, 64, 48, &cues).status, ExportStatus::Done);
  const DecodedVideo v = DecodeVideo(path, false);
  ASSERT_TRUE(v.hasAudio);
  const double bedRms = 0.3 / std::sqrt(2.0), toneRms = 0.4 / std::sqrt(2.0);
  EXPECT_NEAR(Rms(v.audio, 0.05, 0.45, kAudioRate), bedRms, 0.03) << "the music alone";
  EXPECT_NEAR(Rms(v.audio, 0.55, 0.95, kAudioRate), std::hypot(bedRms, toneRms), 0.04) << "music and launch sound";
  EXPECT_NEAR(Rms(v.audio, 1.05, 1.45, kAudioRate), bedRms, 0.03) << "the music after the launch sound";
}

}  // namespace
}  // namespace tv::video
