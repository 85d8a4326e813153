#include "AudioFiles.h"
#include "MusicDecoder.h"
#include "RowName.h"
#include "SyntheticTracks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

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
