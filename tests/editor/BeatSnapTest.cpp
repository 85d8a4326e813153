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
  EXPECT_EQ(SnapRowsToBeats(list, 1, 2, 0, {beats, {}}).size(), 1u) << "row 2 breaks on a beat already";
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
  SnapRowsToBeats(list, 1, 1, 0, {beats, {}});
  EXPECT_EQ(list.rows[1][kColTime], "0");
  EXPECT_TRUE(SnapRowsToBeats(list, 0, 1, 0, {}).empty()) << "no beats: nothing moves";
}

std::vector<double> Grid(double fromMs, double toMs, double stepMs) {
  std::vector<double> out;
  for (double t = fromMs; t <= toMs + 1e-9; t += stepMs) out.push_back(t);
  return out;
}

// Each case: rows of peonies (they break in their launch tick) at Times, the music's beats and
// onsets, the rows snapped (0-based, inclusive), and every row's launch tick afterwards. Offset 0:
// tick k starts at (k - 1) x 50 ms.
struct SnapCase {
  const char* name;
  std::vector<const char*> times;
  std::vector<double> beats, onsets;
  int first, last;
  std::vector<int64_t> ticks;
  std::vector<int> moved;  // 0-based rows reported as moved
};

TEST(SnapRowsToBeats, EveryRowFromWhereItBreaksNowAndNoOtherRowMoves) {
  std::vector<double> taps = Grid(0, 4480, 560);  // a 560 ms beat under taps 500 ms apart
  std::vector<double> tapOnsets = taps;
  tapOnsets.push_back(2000);  // the fourth tap lies on an onset
  std::sort(tapOnsets.begin(), tapOnsets.end());
  std::vector<double> gapBeats = Grid(0, 3000, 500), later = Grid(5000, 6000, 500);
  gapBeats.insert(gapBeats.end(), later.begin(), later.end());  // no beats found from 3 s to 5 s
  const SnapCase cases[] = {
      // Taps at 0.5, 1.0, ... 4.0 s; rows 2-6 chosen. 1.0 s -> 1120, 1.5 -> 1680, 2.0 stays on its
      // onset, 2.5 -> 2240 (260 ms: within half the beat), 3.0 -> 2800; the rest keep their ticks.
      {"EightTapsOnlyTheChosenMoveEachToItsNearest", {"10", "10", "10", "10", "10", "10", "10", "10"}, taps, tapOnsets, 1, 5,
       {11, 23, 35, 41, 46, 57, 71, 81}, {1, 2, 4, 5}},
      {"TheSameToBeatsAloneLeavesNoRowOnTheOnset", {"10", "10", "10", "10", "10", "10", "10", "10"}, taps, tapOnsets, 3, 3,
       {11, 21, 31, 46, 51, 61, 71, 81}, {3}},
      // A break at 4.0 s in the stretch without beats: the onset 434 ms off is more than half the
      // local beat (500 ms) away, so the row stays; the next row snaps as ever.
      {"AFarOnsetIsNoTarget", {"80", "31"}, gapBeats, {4434}, 0, 1, {81, 111}, {1}},
      // The chosen row's beat lies past the next row, which keeps its tick: it goes as far as that row.
      {"ARowStopsAtTheNextRowThatKeepsItsPlace", {"20", "1"}, Grid(0, 4600, 1150), {}, 0, 0, {22, 22}, {0}},
      // A row without a whole Time misfires in the tick of the row above and follows it; the row
      // after it keeps its tick.
      {"AMisfireFollowsTheRowAboveTheNextKeepsItsTick", {"10", "x", "10"}, Grid(0, 3000, 600), {}, 0, 0, {13, 13, 21}, {0}},
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramList list;
    list.rows.clear();
    for (const char* t : c.times) list.rows.push_back(Row(t, "牡丹", 1, 1));
    const std::vector<SnapMove> moves = SnapRowsToBeats(list, c.first, c.last, 0, {c.beats, c.onsets},
                                                        std::string_view(c.name).starts_with("TheSameToBeats") ? SnapTo::Beats : SnapTo::Both);
    const std::vector<RowTiming> t = RowTimings(list);
    ASSERT_EQ(t.size(), c.ticks.size());
    for (size_t r = 0; r < t.size(); ++r) EXPECT_EQ(t[r].tick, c.ticks[r]) << "row " << r + 1;
    std::vector<int> moved;
    for (const SnapMove& m : moves) {
      moved.push_back(m.row);
      EXPECT_EQ(m.newBreakMs, MusicTimeOfTick(t[static_cast<size_t>(m.row)].breakTick, 0));
    }
    EXPECT_EQ(moved, c.moved);
  }
}

TEST(SnapRowsToBeats, SnappingAgainMovesNothingAndUntouchedCellsKeepTheirText) {
  ProgramList list;
  list.rows = {Row("$A", "牡丹", 1, 1), Row("10", "牡丹", 1, 1), Row("9", "牡丹", 1, 1), Row("-4", "牡丹", 1, 1)};
  const SnapMusic music{Grid(0, 3000, 560), {}};
  ASSERT_EQ(SnapRowsToBeats(list, 1, 1, 0, music).size(), 1u);  // 1000 ms onto 1120 (tick 23)
  EXPECT_EQ(list.rows[0][kColTime], "$A") << "above the chosen row: as it was written";
  EXPECT_EQ(list.rows[1][kColTime], "12");
  EXPECT_EQ(list.rows[2][kColTime], "7") << "the next row keeps tick 30";
  EXPECT_EQ(list.rows[3][kColTime], "-4") << "a row launching with the one above still does";
  EXPECT_EQ(SnapRowsToBeats(list, 0, 3, 0, music).size(), 3u) << "all but the row on its beat";
  const ProgramList once = list;
  EXPECT_TRUE(SnapRowsToBeats(list, 0, 3, 0, music).empty()) << "on the beats already";
  EXPECT_EQ(list.rows, once.rows);
}

TEST(LocalBeatMs, TheBeatAroundAMomentNotALongRest) {
  const std::vector<double> beats = {0, 500, 1000, 1500, 4000, 4600, 5200};
  EXPECT_EQ(LocalBeatMs(beats, 700), 500);
  EXPECT_EQ(LocalBeatMs(beats, 2500), 500) << "in the rest: the beat before it";
  EXPECT_EQ(LocalBeatMs(beats, 5100), 600) << "after the tempo changed";
  EXPECT_EQ(LocalBeatMs({100}, 100), 0) << "one beat gives no beat length";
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
  SnapRowsToBeats(in.list, 0, in.list.rowCount() - 1, kOffset, {beats.beatsMs, onsets}, SnapTo::Beats);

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
