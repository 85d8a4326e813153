// tarvelle-list snap on a list whose sidecar links a steady drum track: the chosen rows land on
// the track's true beats, the other rows keep their ticks, the list is rewritten only when asked.
#include "AudioFiles.h"
#include "FileIo.h"
#include "ListFile.h"
#include "MusicLink.h"
#include "MusicTiming.h"
#include "SjisText.h"
#include "SnapTool.h"
#include "SyntheticTracks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

namespace tv {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int code;
  std::string out, err;
};

// Takes its arguments by value, so putting the command name in front leaves the caller's vector,
// such as a row of the case table, as it was.
ToolRun Snap(std::vector<std::string> args) {
  args.insert(args.begin(), "snap");
  std::ostringstream out, err;
  const int code = RunSnapTool(args, out, err);
  return {code, out.str(), err.str()};
}

struct Moved {
  int row;
  int64_t from, to;
};

// Reads triples of row, old time and new time in ms, so "2 2150 2000" is row 2 moved 150 ms
// earlier. Reading stops at the first text that does not fit, without an error, which is why the
// tests check the count as well.
std::vector<Moved> MovedLines(const std::string& text) {
  std::vector<Moved> lines;
  std::istringstream in(text);
  for (Moved m; in >> m.row >> m.from >> m.to;) lines.push_back(m);
  return lines;
}

class SnapTool : public ::testing::Test {
 protected:
  static constexpr int32_t kOffset = 200;  // the list's tick 0 at 0.2 s into the music

  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("tarvelle-snaptool-" + std::to_string(rd()));
    fs::create_directories(dir_);
    track_ = music::testing::SteadyDrums(120, 10, 44100);
    // The loop below reads beatsMs up to index 7, so a shorter track must end the setup here.
    ASSERT_GT(track_.beatsMs.size(), 12u);
    ASSERT_TRUE(music::testing::WriteWaveFile(dir_ / "drums.wav", track_.pcm, 44100));
    // Six peonies, each breaking some 150 ms after one of beats 3..8 (they break in their launch tick).
    ProgramList list;
    // Whatever rows a new ProgramList starts with, the tests rely on exactly the six added below.
    list.rows.clear();
    // A row stores its gap from the row before, not its own tick. Counting starts at tick 1, so
    // rows at ticks 20 and 35 would be written as 19 and 15.
    int64_t previous = 1;
    for (int k = 0; k < 6; ++k) {
      // At 120 BPM the beats lie 500 ms apart, so a break 150 ms late is 350 ms from the next beat
      // and has one clear nearest beat, the earlier one.
      const int64_t tick = TickNearestTo(track_.beatsMs[static_cast<size_t>(k) + 2] + 150, kOffset);
      list.rows.push_back({std::to_string(tick - previous), Sjis("牡丹"), Sjis("赤"), "100", "100"});
      previous = tick;
    }
    // The baseline for later comparisons, taken from the list in memory before the tool can
    // rewrite the file.
    before_ = RowTimings(list);
    listPath_ = (dir_ / "taps.fwl").string();
    // The list and link functions return something that tests true on failure, the opposite of
    // WriteWaveFile, hence ASSERT_FALSE.
    ASSERT_FALSE(WriteListFile(listPath_, list));
    ASSERT_FALSE(WriteMusicLink(listPath_, MusicLink{dir_ / "drums.wav", kOffset}));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // EXPECT and not ASSERT: gtest's fatal assertions return without a value, which does not compile
  // in a function that returns one.
  std::string bytes() const {
    std::string b;
    EXPECT_TRUE(ReadWholeFile(listPath_, b));
    return b;
  }
  // Reads the list back from disk, so it shows what the tool really wrote.
  std::vector<RowTiming> timings() const {
    ProgramList list;
    EXPECT_FALSE(ReadListFile(listPath_, list));
    return RowTimings(list);
  }
  // With no beats the result stays at 1e9, which fails the tolerance of the caller.
  double nearestBeatGap(double ms) const {
    double best = 1e9;
    for (double b : track_.beatsMs) best = std::min(best, std::abs(b - ms));
    return best;
  }

  fs::path dir_;
  std::string listPath_;
  music::testing::SyntheticTrack track_;
  std::vector<RowTiming> before_;
};

TEST_F(SnapTool, TheChosenRowsGoOntoTheBeatsTheOthersKeepTheirTicks) {
  const ToolRun r = Snap({listPath_, "--rows", "2-4", "--to", "beats"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<Moved> moved = MovedLines(r.out);
  ASSERT_EQ(moved.size(), 3u) << r.out;
  const std::vector<RowTiming> after = timings();
  for (size_t i = 0; i < moved.size(); ++i) {
    const Moved& m = moved[i];
    EXPECT_EQ(m.row, static_cast<int>(i) + 2) << "rows counted from 1";
    // The printed times are break times on the music's clock, not launch ticks, so both sides go
    // through breakTick and kOffset. Rows count from 1 and the vectors from 0.
    EXPECT_EQ(m.from, MusicTimeOfTick(before_[static_cast<size_t>(m.row) - 1].breakTick, kOffset));
    EXPECT_EQ(m.to, MusicTimeOfTick(after[static_cast<size_t>(m.row) - 1].breakTick, kOffset));
    EXPECT_LE(nearestBeatGap(static_cast<double>(m.to)), 40) << "row " << m.row << " breaks at " << m.to;
    EXPECT_LT(m.to, m.from) << "its nearest beat is the one 150 ms before";
  }
  // Rows 1, 5 and 6. Since rows store gaps, row 5 keeps its tick only if its gap absorbs the move
  // of row 4: if row 4 goes 3 ticks earlier, row 5's gap must grow by 3.
  for (size_t r0 : {0u, 4u, 5u}) EXPECT_EQ(after[r0].tick, before_[r0].tick) << "row " << r0 + 1 << " was not chosen";
}

TEST_F(SnapTool, ADryRunPrintsTheSameMovesAndLeavesTheListAlone) {
  const std::string was = bytes();
  const ToolRun dry = Snap({listPath_, "--dry-run"});
  ASSERT_EQ(dry.code, 0) << dry.err;
  // Without --rows the whole list is chosen, so six moves are expected.
  EXPECT_EQ(MovedLines(dry.out).size(), 6u) << dry.out;
  EXPECT_EQ(bytes(), was);
  // The real run has to follow the dry one: once the list is rewritten there are no moves left to
  // compare.
  const ToolRun real = Snap({listPath_});
  ASSERT_EQ(real.code, 0) << real.err;
  EXPECT_EQ(real.out, dry.out);
  EXPECT_NE(bytes(), was);
  const ToolRun again = Snap({listPath_});
  EXPECT_EQ(again.code, 0);
  EXPECT_EQ(again.out, "") << "on the beats already: nothing moves";
}

TEST_F(SnapTool, MusicNamedOnTheCommandLineServesAListWithoutItsOwn) {
  // Removes the link but leaves drums.wav, so the failure below comes from the missing link and
  // not from missing audio.
  fs::remove(MusicSidecarPath(listPath_));
  const ToolRun none = Snap({listPath_});
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("no music"), std::string::npos) << none.err;
  // The offset went with the sidecar, so this checks which row moves and not the times.
  const ToolRun given = Snap({listPath_, "--music", (dir_ / "drums.wav").string(), "--rows", "1", "--dry-run"});
  ASSERT_EQ(given.code, 0) << given.err;
  ASSERT_EQ(MovedLines(given.out).size(), 1u) << given.out;
  EXPECT_EQ(MovedLines(given.out)[0].row, 1);
}

TEST_F(SnapTool, BadArgumentsAndBadFilesAreRefusedAndTheListKept) {
  const std::string was = bytes();
  // The extension says audio but the content is text, so the refusal has to come from reading the
  // file.
  fs::path noMusic = dir_ / "noise.wav";
  { std::ofstream(noMusic) << "not audio"; }
  // Code 2 stands for arguments that make no sense, 1 for files that cannot be used. The row
  // ranges cover a reversed pair, a row below 1, and 5-7, which starts inside the six rows but
  // ends past them. The text in says needs to be just a part of the error message.
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{}, 2, "no list"},
      {{listPath_, "--rows", "3-2"}, 2, "bad --rows"},
      {{listPath_, "--rows", "0"}, 2, "bad --rows"},
      {{listPath_, "--rows", "5-7"}, 2, "passes the list's 6 rows"},
      {{listPath_, "--to", "bars"}, 2, "beats, onsets or both"},
      {{listPath_, "--music"}, 2, "needs a value"},
      {{listPath_, "extra"}, 2, "unexpected"},
      {{(dir_ / "none.fwl").string()}, 1, "cannot read"},
      {{(dir_ / "drums.wav").string()}, 1, "not a fireworks list"},
      {{listPath_, "--music", noMusic.string()}, 1, "music"},
      {{listPath_, "--music", (dir_ / "gone.ogg").string()}, 1, "music"},
  };
  for (const Case& c : cases) {
    const ToolRun r = Snap(c.args);
    EXPECT_EQ(r.code, c.code) << c.says << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Checked once after the loop: the cases share one list, so a write by any of them would show
  // here.
  EXPECT_EQ(bytes(), was);
}

}  // namespace
}  // namespace tv
