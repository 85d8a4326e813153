#include "AudioFiles.h"
#include "MusicDecoder.h"
#include "RowName.h"
#include "SyntheticTracks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <tuple>

namespace tv::music {
namespace {

namespace fs = std::filesystem;
using tv::testsupport::PrintTo;  // table rows print as their names

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("tarvelle-music-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The first sample from `fromMs` on whose level passes half of full scale, in ms; -1 if none.
double FirstLoud(const std::vector<float>& pcm, int rate, double fromMs) {
  for (size_t i = static_cast<size_t>(fromMs * rate / 1000); i < pcm.size(); ++i)
    if (std::abs(pcm[i]) > 0.4f) return 1000.0 * static_cast<double>(i) / rate;
  return -1;
}

struct Format {
  const char* name;
  const char* file;
  const char* codec;  // empty: our own WAV
};

class DecodesEveryFormat : public ::testing::TestWithParam<Format> {};

// Clicks at known times survive encoding and decoding in place: the encoders' priming samples
// are dropped, so music time 0 is sample 0, whatever the format.
TEST_P(DecodesEveryFormat, ClicksStayInPlace) {
  const Format& f = GetParam();
  TempDir dir;
  const std::vector<double> clicks = {250, 1000, 1733};
  constexpr int rate = 48000;
  const std::vector<float> pcm = testing::Clicks(clicks, 2.0, rate);
  const fs::path file = dir.path() / f.file;
  if (*f.codec) {
    const std::string error = testing::EncodeAudioFile(file, f.codec, pcm, rate);
    if (error.rfind("no encoder", 0) == 0) GTEST_SKIP() << error;
    ASSERT_EQ(error, "");
  } else {
    ASSERT_TRUE(testing::WriteWaveFile(file, pcm, rate, 2));
  }
  const DecodedMusic music = DecodeMusicFile(file, 44100);
  ASSERT_TRUE(music.ok()) << music.error;
  EXPECT_EQ(music.sampleRate, 44100);
  EXPECT_NEAR(music.seconds(), 2.0, 0.06);
  double from = 0;
  for (double t : clicks) {
    const double found = FirstLoud(music.samples, music.sampleRate, from);
    EXPECT_NEAR(found, t, 3.0) << "click at " << t << " ms";
    from = t + 100;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodesEveryFormat,
                         ::testing::Values(Format{"WavStereo", "a.wav", ""}, Format{"Flac", "a.flac", "flac"},
                                           Format{"OggVorbis", "a.ogg", "libvorbis"},
                                           Format{"OggOpus", "a.opus", "libopus"}, Format{"Mp3", "a.mp3", "libmp3lame"},
                                           Format{"AacInMp4", "a.m4a", "aac"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two files of one codec joined byte for byte (as MP3s and ADTS streams are cat together, and
// as Ogg chains its links), the second with other channels or another rate: the decoder follows
// every change, so both parts come out, at their times.
struct JoinedCase {
  const char* name;
  const char* extension;
  const char* codec;
  int firstChannels, firstRate, secondChannels, secondRate;
  double startToleranceMs;  // ADTS names no encoder delay: its 1024 priming samples stay in
};

class DecodesJoinedFiles : public ::testing::TestWithParam<JoinedCase> {};

TEST_P(DecodesJoinedFiles, BothPartsInPlace) {
  const JoinedCase& c = GetParam();
  TempDir dir;
  const std::vector<double> clicks = {300, 1200};
  const fs::path a = dir.path() / (std::string("a.") + c.extension), b = dir.path() / (std::string("b.") + c.extension);
  for (auto [file, channels, rate] : {std::tuple{a, c.firstChannels, c.firstRate}, std::tuple{b, c.secondChannels, c.secondRate}}) {
    const std::string error = testing::EncodeAudioFile(file, c.codec, testing::Clicks(clicks, 2.0, rate), rate, channels);
    if (error.rfind("no encoder", 0) == 0) GTEST_SKIP() << error;
    ASSERT_EQ(error, "");
  }
  const fs::path joined = dir.path() / (std::string("joined.") + c.extension);
  {
    std::ofstream out(joined, std::ios::binary);
    for (const fs::path& part : {a, b}) out << std::ifstream(part, std::ios::binary).rdbuf();
  }
  const DecodedMusic music = DecodeMusicFile(joined, 44100);
  ASSERT_TRUE(music.ok()) << music.error;
  // The second part's encoder delay stays in (only a file's start says how long it is).
  EXPECT_NEAR(music.seconds(), 4.0, 0.15);
  EXPECT_NEAR(FirstLoud(music.samples, music.sampleRate, 0), clicks[0], c.startToleranceMs);
  EXPECT_NEAR(FirstLoud(music.samples, music.sampleRate, 700), clicks[1], c.startToleranceMs);
  const double second = music.seconds() * 1000 - 2000;  // where the second part's music time 0 lies, roughly
  EXPECT_NEAR(FirstLoud(music.samples, music.sampleRate, 2100), second + clicks[0], 80.0);
  EXPECT_NEAR(FirstLoud(music.samples, music.sampleRate, second + clicks[0] + 400), second + clicks[1], 80.0);
}

INSTANTIATE_TEST_SUITE_P(
    Containers, DecodesJoinedFiles,
    ::testing::Values(JoinedCase{"Mp3StereoThenMono", "mp3", "libmp3lame", 2, 44100, 1, 44100, 3.0},
                      JoinedCase{"Mp3MonoThenStereoAtAnotherRate", "mp3", "libmp3lame", 1, 44100, 2, 32000, 3.0},
                      JoinedCase{"AacAdtsStereoThenMono", "aac", "aac", 2, 44100, 1, 44100, 30.0},
                      JoinedCase{"AacAdtsMonoThenStereoAtAnotherRate", "aac", "aac", 1, 48000, 2, 44100, 30.0},
                      JoinedCase{"OggVorbisChainStereoThenMono", "ogg", "libvorbis", 2, 44100, 1, 44100, 3.0},
                      JoinedCase{"OggVorbisChainMonoThenStereoAtAnotherRate", "ogg", "libvorbis", 1, 48000, 2, 22050, 3.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MusicDecoder, StereoIsMixedToMono) {
  TempDir dir;
  const std::vector<float> tone(48000, 0.5f);
  ASSERT_TRUE(testing::WriteWaveFile(dir.path() / "s.wav", tone, 48000, 2));  // channels at 0.25 and 0.5
  const DecodedMusic music = DecodeMusicFile(dir.path() / "s.wav", 48000);
  ASSERT_TRUE(music.ok()) << music.error;
  ASSERT_EQ(music.samples.size(), 48000u);
  EXPECT_GT(music.samples[24000], 0.25f);
  EXPECT_LT(music.samples[24000], 0.55f);
}

struct BadFile {
  const char* name;
  std::string bytes;  // written as the file; "<none>": no file at all, "<dir>": a folder
};

class RefusesBadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(RefusesBadFiles, WithAReasonAndNoSamples) {
  TempDir dir;
  const fs::path file = dir.path() / "music.mp3";
  if (GetParam().bytes == "<dir>") fs::create_directory(file);
  else if (GetParam().bytes != "<none>") std::ofstream(file, std::ios::binary) << GetParam().bytes;
  const DecodedMusic music = DecodeMusicFile(file, 44100);
  EXPECT_FALSE(music.ok());
  EXPECT_FALSE(music.error.empty());
  EXPECT_TRUE(music.samples.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusesBadFiles,
                         ::testing::Values(BadFile{"Missing", "<none>"}, BadFile{"Folder", "<dir>"},
                                           BadFile{"Empty", ""}, BadFile{"Text", "this is no music at all\n"},
                                           BadFile{"CutWaveHeader", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv::music
