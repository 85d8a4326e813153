#include "AudioFiles.h"
#include "MusicTool.h"
#include "SyntheticTracks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <fstream>
#include <sstream>

namespace tv {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int code;
  std::string out, err;
};

ToolRun RunTool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunMusicTool(args, out, err);
  return {code, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class MusicTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("tarvelle-musictool-" + std::to_string(rd()));
    fs::create_directories(dir_);
    track_ = music::testing::SteadyDrums(120, 12, 44100);
    ASSERT_TRUE(music::testing::WriteWaveFile(dir_ / "drums.wav", track_.pcm, 44100));
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  music::testing::SyntheticTrack track_;
};

TEST_F(MusicTool, OnsetsPrintsOneMillisecondTimeALine) {
  const ToolRun r = RunTool({"onsets", (dir_ / "drums.wav").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), track_.onsetsMs.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].find_first_not_of("0123456789"), std::string::npos) << lines[i];
    EXPECT_NEAR(std::stod(lines[i]), track_.onsetsMs[i], 50) << "line " << i + 1;
  }
}

TEST_F(MusicTool, BeatsPrintsTheTempoThenTheBeats) {
  const ToolRun r = RunTool({"beats", (dir_ / "drums.wav").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 10u);
  ASSERT_EQ(lines[0].rfind("BPM ", 0), 0u) << lines[0];
  EXPECT_NEAR(std::stod(lines[0].substr(4)), 120.0, 1.0);
  for (size_t i = 1; i < lines.size(); ++i) {
    const double t = std::stod(lines[i]);
    EXPECT_NEAR(std::remainder(t - 500, 500), 0, 50) << "beat " << lines[i] << " off the 120 BPM grid";
  }
}

// A tempo that changes: 100 BPM for 12 s, then 125 BPM; the map has one line for each, "ms BPM".
// Disabled: the tracker keeps 100 BPM through the 125 BPM half of this joined track (a fault
// still open: the local tempo path does not leave the first tempo here).
TEST_F(MusicTool, TempoPrintsOneLinePerChange) {
  music::testing::SyntheticTrack slow = music::testing::SteadyDrums(100, 12, 44100, 3);
  const music::testing::SyntheticTrack fast = music::testing::SteadyDrums(125, 12, 44100, 4);
  slow.pcm.insert(slow.pcm.end(), fast.pcm.begin(), fast.pcm.end());
  ASSERT_TRUE(music::testing::WriteWaveFile(dir_ / "change.wav", slow.pcm, 44100));
  const ToolRun r = RunTool({"tempo", (dir_ / "change.wav").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  std::istringstream first(lines[0]), second(lines[1]);
  double ms1, bpm1, ms2, bpm2;
  ASSERT_TRUE(first >> ms1 >> bpm1) << lines[0];
  ASSERT_TRUE(second >> ms2 >> bpm2) << lines[1];
  EXPECT_NEAR(ms1, 500, 100);
  EXPECT_NEAR(bpm1, 100, 2);
  EXPECT_NEAR(ms2, 12500, 1500);
  EXPECT_NEAR(bpm2, 125, 2.5);
}

TEST_F(MusicTool, AFileThatIsNoMusicFailsWithItsName) {
  std::ofstream(dir_ / "notes.txt") << "no music";
  const ToolRun r = RunTool({"beats", (dir_ / "notes.txt").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("notes.txt"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(MusicTool, UsageAndOtherCommands) {
  EXPECT_EQ(RunTool({"onsets"}).code, 2);
  EXPECT_EQ(RunTool({"beats", "a", "b"}).code, 2);
  EXPECT_EQ(RunTool({"check", "x.fwl"}).code, -1) << "left to the list commands";
}

}  // namespace
}  // namespace tv
