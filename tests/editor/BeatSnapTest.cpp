// Rows on the music's time axis: the ticks the run launches them in, and "snap to beat" checked
// in the headless editor renderer against a track's true beats.
#include "EditorRun.h"
#include "EditorVideoSource.h"
#include "FakeRunView.h"
#include "MusicRunClock.h"
#include "MusicAnalysis.h"
#include "MusicTiming.h"
#include "SjisText.h"
#include "SyntheticTracks.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace tv {
namespace {

ListCells Row(const char* time, const char* typeUtf8, int x, int y) {
  return {time, Sjis(typeUtf8), Sjis("赤"), std::to_string(x), std::to_string(y)};
}

TEST(RowTimings, FollowTheRunsTimeRule) {
  ProgramList list;
  list.rows = {Row("10", "牡丹", 1, 1), Row("0", "菊", 1, 1), Row("5", "柳", 1, 1), Row("x", "菊", 1, 1),
               Row("0", "菊", 1, 1), Row("-3", "菊", 1, 1), Row("4", "菊", 1, 1)};
  list.rows[3][kColTime] = "x";
  const std::vector<RowTiming> t = RowTimings(list);
  ASSERT_EQ(t.size(), 7u);
  const int64_t ticks[] = {11, 11, 16, 16, 17, 17, 21};  // Times 10, 0, 5; a misfire; then 0 waits a tick
  for (size_t r = 0; r < 7; ++r) EXPECT_EQ(t[r].tick, ticks[r]) << "row " << r + 1;
  EXPECT_FALSE(t[3].launches);
  EXPECT_TRUE(t[4].launches);
  EXPECT_EQ(MusicTimeOfTick(1, 300), 300);
  EXPECT_EQ(MusicTimeOfTick(11, 300), 800);
  EXPECT_EQ(TickNearestTo(824, 300), 11);
  EXPECT_EQ(TickNearestTo(826, 300), 12);
}

TEST(SnapRowsToBeats, OnlyTheChosenRowsMoveAndTheNextKeepsItsMoment) {
  ProgramList list;
  list.rows = {Row("3", "牡丹", 1, 1), Row("7", "牡丹", 1, 1), Row("9", "牡丹", 1, 1), Row("10", "牡丹", 1, 1)};
  // Beats every 10 ticks from tick 1 (offset 0: tick k at (k - 1) x 50 ms).
  std::vector<double> beats;
  for (int b = 0; b < 20; ++b) beats.push_back(500.0 * b);
  const int64_t lastBefore = RowTimings(list)[3].tick;
  EXPECT_GT(SnapRowsToBeats(list, 1, 2, 0, beats), 0);
  const std::vector<RowTiming> t = RowTimings(list);
  EXPECT_EQ(list.rows[0][kColTime], "3") << "above the chosen rows: unchanged";
  EXPECT_EQ(t[1].tick, 11) << "tick 11 was nearest to its break in tick 11";
  EXPECT_EQ(t[2].tick, 21) << "its break in tick 20 goes to the beat in tick 21";
  EXPECT_EQ(t[3].tick, lastBefore) << "the row below keeps its moment";
}

TEST(SnapRowsToBeats, ARowNeverGoesBeforeTheOneAbove) {
  ProgramList list;
  list.rows = {Row("20", "牡丹", 1, 1), Row("2", "牡丹", 1, 1)};
  const std::vector<double> beats = {0.0, 3000.0};  // nearest beat of row 2 (at 1100 ms) lies before row 1
  SnapRowsToBeats(list, 1, 1, 0, beats);
  EXPECT_EQ(list.rows[1][kColTime], "0");
  EXPECT_EQ(SnapRowsToBeats(list, 0, 1, 0, {}), 0) << "no beats: nothing moves";
}

// A steady track's beats found by the analysis; rows of peonies at scattered Times; snapped, each
// breaks (first lights its place in the headless renderer) within one tick of a true beat.
TEST(SnapRowsToBeats, SnappedRowsBreakOnTheTracksBeatsInTheRenderer) {
  const music::testing::SyntheticTrack track = music::testing::SteadyDrums(112, 20, music::kAnalysisRate);
  const std::vector<double> onsets = music::DetectOnsets(track.pcm, track.rate);
  const music::BeatTrack beats = music::TrackBeats(track.pcm, track.rate, onsets);
  ASSERT_GT(beats.beatsMs.size(), 20u);
  constexpr int32_t kOffset = 1300;  // the list's tick 0 at 1.3 s into the music

  EditorExportInput in;
  in.size = QSize(1400, 200);
  const char* times[] = {"3", "13", "8", "17", "6", "11", "9"};
  for (int r = 0; r < 7; ++r) in.list.rows.push_back(Row(times[r], "牡丹", 100 + 200 * r, 100));
  in.list.rows.erase(in.list.rows.begin());  // the blank first row
  SnapRowsToBeats(in.list, 0, in.list.rowCount() - 1, kOffset, beats.beatsMs);

  EditorVideoSource source(in, nullptr);
  std::vector<int> firstLit(7, 0);
  for (int tick = 1; tick <= 200 && std::count(firstLit.begin(), firstLit.end(), 0) > 0; ++tick) {
    source.advance();
    const QImage& img = source.frame();
    for (int r = 0; r < 7; ++r) {
      if (firstLit[static_cast<size_t>(r)]) continue;
      for (int y = 40; y < 160 && !firstLit[static_cast<size_t>(r)]; ++y)
        for (int x = 40 + 200 * r; x < 160 + 200 * r; ++x)
          if ((img.pixel(x, y) & 0xFFFFFF) != 0) {
            firstLit[static_cast<size_t>(r)] = tick;
            break;
          }
    }
  }
  for (int r = 0; r < 7; ++r) {
    ASSERT_GT(firstLit[static_cast<size_t>(r)], 0) << "row " << r + 1 << " never broke";
    const double at = static_cast<double>(MusicTimeOfTick(firstLit[static_cast<size_t>(r)], kOffset));
    double nearest = 1e9;
    for (double b : track.beatsMs) nearest = std::min(nearest, std::abs(b - at));
    EXPECT_LE(nearest, kTickMs) << "row " << r + 1 << " breaks at " << at << " ms";
  }
}

// The preview playing with its music for ten minutes, the music's clock a fake one: the timer
// fires late, early and stalls, yet the run's ticks never stray from the music by a tick.
TEST(MusicRunClock, TenMinutesOfPreviewStayWithinOneTickOfTheMusic) {
  ProgramList list;
  list.rows.clear();
  for (int r = 0; r < 700; ++r) list.rows.push_back(Row("20", "閃光", 100, 100));
  test::RecordingCanvas canvas;
  test::ScriptedRandom random;
  random.fallback = 0;
  BurstContext ctx;
  ctx.canvas = &canvas;
  ctx.random = &random;
  ctx.variant = EngineVariant::Editor;
  TBurstSlots table{ctx};
  table.ResetSlots();
  test::FakeRunView view{list};
  EditorRun run{list, table, ctx, random, view};
  view.run = &run;

  constexpr int32_t kOffset = 700;
  MusicRunClock clock;
  run.onTick = [&clock] { clock.tickRan(); };
  run.sbnPlayClick();
  clock.begin(list, run.PlayRow(), kOffset);
  EXPECT_EQ(clock.resumeMs(), kOffset) << "from the first row the music starts at the offset";
  int64_t heard = clock.resumeMs();  // the fake audio clock
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> interval(35, 65);
  int64_t worst = 0;
  while (heard < kOffset + 10 * 60 * 1000) {
    heard += (rng() % 400 == 0) ? 350 : interval(rng);
    const int n = clock.ticksDue(heard);
    for (int i = 0; i < n; ++i) run.TimFireTimer();
    const int64_t due = (heard - kOffset) / kTickMs + 1;
    worst = std::max(worst, due - clock.ticksRun());
    ASSERT_GE(due, clock.ticksRun()) << "never ahead of the music";
  }
  const int64_t due = (heard - kOffset) / kTickMs + 1;
  EXPECT_LE(due - clock.ticksRun(), 1);
  EXPECT_LE(worst, 8) << "a stall is made up within a frame or two";
  // Row r (Time 20 each) goes up in tick 20 (r + 1) + 1: the rows launched are those the music reached.
  EXPECT_EQ(run.PlayRow(), static_cast<int>((clock.ticksRun() - 1) / 20));
  EXPECT_GT(run.PlayRow(), 590);
}

TEST(MusicRunClock, ARunFromALaterRowStartsTheMusicAtThatRowsPlaceAndResumesWhereItStopped) {
  ProgramList list;
  list.rows = {Row("10", "牡丹", 1, 1), Row("30", "牡丹", 1, 1), Row("5", "牡丹", 1, 1)};
  MusicRunClock clock;
  clock.begin(list, 2, 1000);  // row 3 goes up 5 ticks after row 2, which went up in tick 41
  EXPECT_EQ(clock.resumeMs(), 1000 + 40 * kTickMs);
  EXPECT_EQ(clock.ticksDue(-1), 1) << "no music: one tick a timer event";
  EXPECT_EQ(clock.ticksDue(clock.resumeMs()), 1);
  clock.tickRan();
  clock.tickRan();
  EXPECT_EQ(clock.resumeMs(), 1000 + 42 * kTickMs) << "after a pause the music goes on from the next tick";
  EXPECT_EQ(clock.ticksDue(clock.resumeMs() - 1), 0);
}

}  // namespace
}  // namespace tv
