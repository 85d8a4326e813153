// The timeline's rules: rows mapped to the ticks the run launches them in (checked against the
// run itself), moves by drag and key that keep every other row's moment and the order, the snap
// of a drag to the music, zoom and scroll limits, hit testing, and the session's commands.
#include "EditorRun.h"
#include "EditorSession.h"
#include "EditorTexts.h"
#include "FileIo.h"
#include "FakeRunView.h"
#include "FakeSessionView.h"
#include "ListFile.h"
#include "SjisText.h"
#include "StorageTestSupport.h"
#include "TestDoubles.h"
#include "Timeline.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace tv {
namespace {

// The cells stand in the grid's column order, Time first and Left fourth. The type and colour
// indexes go into the name tables without a range check, so pass only indexes those tables hold.
ListCells Row(const std::string& time, const std::string& left = "100", int type = 3, int color = 1) {
  return {time, TypeNames()[static_cast<size_t>(type)], ColorNames()[static_cast<size_t>(color)], left, "100"};
}

// A list from Time cells; a Time written "t!" gets a Left that is no number (the row misfires
// when it is due).
ProgramList ListOf(const std::vector<std::string>& times) {
  // Emptied first, so that row r of the list is exactly entry r of the Times given.
  ProgramList list;
  list.rows.clear();
  for (const std::string& t : times) {
    // The test for empty comes first because back() on an empty string is undefined, and an empty
    // Time is one of the cases. "5!" becomes Time "5" with Left "x".
    if (!t.empty() && t.back() == '!') list.rows.push_back(Row(t.substr(0, t.size() - 1), "x"));
    else list.rows.push_back(Row(t));
  }
  return list;
}

// One tick for each row, misfiring rows included, so the result can be indexed by row.
std::vector<int64_t> Ticks(const ProgramList& list) {
  std::vector<int64_t> t;
  for (const RowTiming& r : RowTimings(list)) t.push_back(r.tick);
  return t;
}

// ---- the mapping, as the run plays it ----

struct MappingCase {
  // Becomes part of the test's name, so it must be letters and digits and differ from the other
  // names of its suite.
  const char* name;
  std::vector<std::string> times;
};
// GoogleTest finds this by the type's namespace and prints the case by name instead of dumping its
// bytes.
void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

class RunMapping : public ::testing::TestWithParam<MappingCase> {};

// The run plays the list from its first row; every launch is recorded with the tick (1-based
// frame) it happened in. The timeline's cues must be exactly those launches.
TEST_P(RunMapping, CuesAreTheLaunchesOfTheRun) {
  ProgramList list = ListOf(GetParam().times);
  test::RecordingCanvas canvas;
  test::ScriptedRandom random;
  test::FakeSoundPort sound;
  test::FakeGlyphRaster raster;
  BurstContext ctx;
  ctx.canvas = &canvas;
  ctx.random = &random;
  ctx.sound = &sound;
  ctx.raster = &raster;
  ctx.variant = EngineVariant::Editor;
  ctx.scaleX = ctx.scaleY = 50;
  TBurstSlots slots{ctx};
  slots.ResetSlots();
  test::FakeRunView view{list};
  // The run needs the view when it is built, so the view's pointer back to the run can be set only
  // afterwards, and is set before the run is started.
  EditorRun run{list, slots, ctx, random, view};
  view.run = &run;
  std::map<int, int64_t> launched;  // row -> tick
  // Stays 0 until the first timer call. A launch made by the reset or by the play click would be
  // recorded at tick 0 and fail the comparison, as ticks count from 1.
  int64_t tick = 0;
  // Captures by reference, so the row and the tick are read at the moment of the launch. A
  // misfiring row makes no entry.
  run.onLaunch = [&](int) { launched[run.PlayRow()] = tick; };
  run.ResetRun();
  run.sbnPlayClick();
  // The counter is raised after the timer call, so launches inside the first call belong to tick
  // 1. The bound ends a run that never gets through its list; it has to stay above the longest
  // case, Huge, whose first row alone waits until tick 30001.
  for (tick = 1; tick <= 40000 && run.PlayRow() < list.rowCount(); ++tick) run.TimFireTimer();
  ASSERT_GE(run.PlayRow(), list.rowCount()) << "the run did not reach the end";

  const std::vector<TimelineCue> cues = TimelineCues(list, RowTimings(list));
  // Whole maps are compared, so a cue without a launch fails just as a launch without a cue does.
  std::map<int, int64_t> drawn;
  for (const TimelineCue& c : cues) {
    drawn[c.row] = c.launchTick;
    EXPECT_EQ(c.breakTick, c.launchTick) << "every type breaks in its launch tick";
  }
  EXPECT_EQ(drawn, launched);
}

// The first row launches in tick 1 plus its Time, each later one its Time after the row above:
// Plain gives ticks 4, 11, 12 and 32. A negative Time counts as 0, so Negative gives 1, 1, 3 and
// 3. The cases with a bad Time or place pin down how much a misfire delays the rows after it.
INSTANTIATE_TEST_SUITE_P(
    Timeline, RunMapping,
    ::testing::Values(MappingCase{"AllZero", {"0", "0", "0"}}, MappingCase{"Plain", {"3", "7", "1", "20"}},
                      MappingCase{"BadTime", {"5", "x", "3", "0"}}, MappingCase{"EmptyFirstTime", {"", "0", "7"}},
                      MappingCase{"TwoBadTimes", {"2", "x", "", "0", "3"}},
                      MappingCase{"BadPlaceThenZero", {"3", "0!", "0", "2"}},
                      MappingCase{"BadPlaceThenOne", {"3", "4!", "1", "0"}},
                      MappingCase{"Negative", {"-3", "-1", "2", "-7"}},
                      MappingCase{"NegativeAfterMisfire", {"2", "x", "-4", "0"}},
                      MappingCase{"Huge", {"30000", "1", "-5", "0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- moves ----

struct MoveCase {
  const char* name;
  std::vector<std::string> times;
  // Both ends belong to the block: 1 and 3 move three rows.
  int top, bottom;
  // In ticks as asked for, before any limit; a positive number moves the block later.
  int64_t delta;
  int64_t moved;                     // what the move is brought to
  std::vector<std::string> after;    // every Time after it
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class RowMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(RowMoves, OnlyTheFirstAndTheNextRowsTimeChange) {
  const MoveCase& c = GetParam();
  ProgramList list = ListOf(c.times);
  const std::vector<RowTiming> t = RowTimings(list);
  // Clamping is checked before any cell is written, because the timings in t describe the
  // untouched list.
  EXPECT_EQ(ClampRowMove(list, t, c.top, c.bottom, c.delta), c.moved);
  // Gets the delta as asked, not the clamped one, so RowMoveCells has to apply the same limit
  // itself: in StopsAtTheNextRow 25 is asked and the cells shift by 10.
  for (const TimeCellChange& cell : RowMoveCells(list, t, c.top, c.bottom, c.delta))
    list.rows[static_cast<size_t>(cell.row)][kColTime] = cell.time;
  std::vector<std::string> after;
  for (const ListCells& r : list.rows) after.push_back(r[kColTime]);
  EXPECT_EQ(after, c.after);
}

// In BlockKeepsItsInnerTimes the rows launch at 6, 9, 9, 13 and 19. Moving rows 1 to 3 by 2 puts
// them at 11, 11 and 15, so the first Time grows from 3 to 5 and the row below keeps tick 19 with
// 4 instead of 6. A row after a misfire needs a Time of at least 1, which is why 4 falls to 1 and
// no further in AfterAMisfireATickLater. Where nothing can move, the cells keep their very text,
// "-9" included.
INSTANTIATE_TEST_SUITE_P(
    Timeline, RowMoves,
    ::testing::Values(
        MoveCase{"MiddleRight", {"10", "10", "10"}, 1, 1, 4, 4, {"10", "14", "6"}},
        MoveCase{"MiddleLeft", {"10", "10", "10"}, 1, 1, -3, -3, {"10", "7", "13"}},
        MoveCase{"StopsAtTheNextRow", {"10", "10", "10"}, 1, 1, 25, 10, {"10", "20", "0"}},
        MoveCase{"StopsAtTheRowAbove", {"10", "10", "10"}, 1, 1, -25, -10, {"10", "0", "20"}},
        MoveCase{"FirstRowNotBeforeTickOne", {"4", "2"}, 0, 0, -9, -4, {"0", "6"}},
        MoveCase{"LastRowFreeToTheRight", {"1", "2"}, 1, 1, 500, 500, {"1", "502"}},
        MoveCase{"BlockKeepsItsInnerTimes", {"5", "3", "-2", "4", "6"}, 1, 3, 2, 2, {"5", "5", "-2", "4", "4"}},
        MoveCase{"NegativeTimeMovedFromItsEffectiveZero", {"5", "-3", "4"}, 1, 1, 2, 2, {"5", "2", "2"}},
        MoveCase{"NegativeNextTimeCannotGiveMore", {"5", "3", "-9"}, 1, 1, 2, 0, {"5", "3", "-9"}},
        MoveCase{"AfterAMisfireATickLater", {"5", "x", "4", "3"}, 2, 2, -9, -3, {"5", "x", "1", "6"}},
        MoveCase{"NextAfterMisfiringPlaceNeedsATick", {"5", "2!", "3"}, 1, 1, 9, 2, {"5", "4", "1"}},
        MoveCase{"BadTimeCannotMove", {"5", "x", "4"}, 1, 1, 3, 0, {"5", "x", "4"}},
        MoveCase{"BadNextTimeCannotTakeItUp", {"5", "3", "x"}, 1, 1, -2, 0, {"5", "3", "x"}},
        MoveCase{"HugeTimesStayWholeNumbers", {"2147483647", "2147483647"}, 0, 0, 5, 0,
                 {"2147483647", "2147483647"}},
        MoveCase{"OutOfTheList", {"1", "2"}, 1, 4, 3, 0, {"1", "2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Random lists, random blocks and moves: whatever is asked, the rows outside the block keep their
// ticks, the block moves as one by the clamped amount, and no row passes a neighbour.
TEST(RowMoves, EveryOtherRowKeepsItsMomentAndTheOrderHolds) {
  // A fixed seed, and plain remainders rather than a distribution, so the same lists come up with
  // every standard library and a failure can be repeated.
  std::mt19937 rng(34);
  const char* cells[] = {"0", "1", "3", "7", "20", "-2", "x", "5!", "0!", ""};
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> times;
    // Two to eight rows, so a block can have a row above it, a row below it, both or neither.
    const int n = 2 + static_cast<int>(rng() % 7);
    for (int i = 0; i < n; ++i) times.push_back(cells[rng() % std::size(cells)]);
    ProgramList list = ListOf(times);
    const int top = static_cast<int>(rng() % n);
    // From top to the last row, so the block is never empty and never leaves the list.
    const int bottom = top + static_cast<int>(rng() % (n - top));
    // From -30 to 30 ticks, often more than the neighbours leave room for, so clamping is
    // exercised as well as free moves.
    const int64_t delta = static_cast<int64_t>(rng() % 61) - 30;
    const std::vector<RowTiming> before = RowTimings(list);
    const int64_t moved = ClampRowMove(list, before, top, bottom, delta);
    for (const TimeCellChange& c : RowMoveCells(list, before, top, bottom, delta)) {
      // The first row of the block takes up the move and the row below gives it back. Times inside
      // the block are relative to the row above and need no change.
      EXPECT_TRUE(c.row == top || c.row == bottom + 1);
      list.rows[static_cast<size_t>(c.row)][kColTime] = c.time;
    }
    const std::vector<RowTiming> after = RowTimings(list);
    const std::string where = "list " + ::testing::PrintToString(times) + " rows " + std::to_string(top) + ".." +
                              std::to_string(bottom) + " by " + std::to_string(delta);
    // Clamping may shorten a move but never lengthen it, and the next check says it never turns it
    // round.
    EXPECT_LE(std::abs(moved), std::abs(delta)) << where;
    EXPECT_TRUE(moved == 0 || (moved > 0) == (delta > 0)) << where;
    for (int r = 0; r < n; ++r) {
      const int64_t shift = r >= top && r <= bottom ? moved : 0;
      EXPECT_EQ(after[static_cast<size_t>(r)].tick, before[static_cast<size_t>(r)].tick + shift) << where << " row " << r;
      // A move must not turn a misfiring row into a launching one or the reverse.
      EXPECT_EQ(after[static_cast<size_t>(r)].launches, before[static_cast<size_t>(r)].launches) << where;
    }
  }
}

// ---- the view ----

// Three rows of one type in three colours, breaking at ticks 21, 61, 101 on a 1000 px timeline.
class TimelineView : public ::testing::Test {
 protected:
  // A tick lasts 50 ms, so the breaks lie at 1000, 3000 and 5000 ms. Tests that alter the list
  // hand it to setList again.
  TimelineView() {
    list.rows = {Row("20", "100", 3, 1), Row("40", "100", 3, 2), Row("40", "100", 3, 3)};
    timeline.setSize(1000, 120);
    timeline.setList(list);
  }
  ProgramList list;
  Timeline timeline;
};

TEST_F(TimelineView, MarkersSitWhereTheirBreaksAreInTime) {
  std::vector<TimelineCueLayout> cues;
  timeline.layout(EditorRowRange{1, 1}, cues);
  ASSERT_EQ(cues.size(), 3u);
  const double msPerPx = timeline.msPerPx();
  for (int r = 0; r < 3; ++r) {
    const TimelineCueLayout& c = cues[static_cast<size_t>(r)];
    EXPECT_EQ(c.row, r);
    // A marker stands on a whole pixel while the time scale is fractional, hence the tolerance of
    // one pixel.
    EXPECT_NEAR(c.breakX, (MusicTimeOfTick(RowTimings(list)[static_cast<size_t>(r)].breakTick, 0) - timeline.startMs()) / msPerPx, 1);
    EXPECT_EQ(c.color, r + 1);
    EXPECT_EQ(c.selected, r == 1);
    EXPECT_TRUE(c.labelled) << "the markers are far apart";
    EXPECT_EQ(timeline.hitTest(c.breakX, c.y), r);
    // A marker is hit over an area around its centre, not just at the centre itself.
    EXPECT_EQ(timeline.hitTest(c.breakX + 2, c.y - 3), r);
  }
  EXPECT_NEAR(cues[2].breakX - cues[1].breakX, cues[1].breakX - cues[0].breakX, 1) << "equal delays, equal steps";
  EXPECT_EQ(timeline.hitTest(cues[0].breakX + 30, cues[0].y), -1) << "empty ground";
  EXPECT_EQ(timeline.hitTest(cues[0].breakX, cues[0].y + 20), -1) << "another lane";
}

// A label stands clear of every other marker and of every other label, however close the lanes
// are; where the lanes leave room, markers far apart keep their labels.
TEST(TimelineLabels, NoLabelCoversAnotherMarkerOrLabelAtAnyHeight) {
  // Since the edges are inclusive, boxes that share a single pixel column or row overlap: 0..10
  // and 10..20 do, 0..10 and 11..20 do not.
  struct Box {
    int left, top, right, bottom;  // inclusive
  };
  auto overlap = [](const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
  };
  // Made once outside the loops, so every trial gets a new list. Distributions may draw
  // differently in another standard library, so nothing here may depend on one particular list.
  std::mt19937 random(7);
  for (int height : {60, 90, 120, 200}) {
    for (int trial = 0; trial < 20; ++trial) {
      ProgramList list;
      // Delays of 0 to 12 ticks over 60 rows crowd the markers, with many breaking in the same
      // tick.
      std::uniform_int_distribution<int> delay(0, 12), type(1, 9);
      for (int r = 0; r < 60; ++r)
        list.rows.push_back(Row(std::to_string(delay(random)), "100", type(random), 1 + r % 9));
      Timeline timeline;
      timeline.setSize(800, height);
      timeline.setList(list);
      std::vector<TimelineCueLayout> cues;
      timeline.layout(std::nullopt, cues);
      // With no cues the loops below would check nothing and the test would still pass.
      ASSERT_FALSE(cues.empty());
      const int h = Timeline::kMarkerHalf;
      auto marker = [&](const TimelineCueLayout& c) { return Box{c.breakX - h, c.y - h, c.breakX + h, c.y + h}; };
      auto label = [&](const TimelineCueLayout& c) {
        // Begins one pixel right of the marker's own box and is kLabelRoom pixels wide, so a label
        // never counts as covering its own marker.
        return Box{c.breakX + h + 1, c.y - Timeline::kLabelHalfHeight, c.breakX + h + Timeline::kLabelRoom, c.y + Timeline::kLabelHalfHeight};
      };
      int labels = 0;
      for (size_t i = 0; i < cues.size(); ++i) {
        if (!cues[i].labelled) continue;
        ++labels;
        for (size_t j = 0; j < cues.size(); ++j) {
          if (j == i) continue;
          EXPECT_FALSE(overlap(label(cues[i]), marker(cues[j]))) << "height " << height << ": row " << cues[i].row
                                                                   << "'s label covers row " << cues[j].row << "'s marker";
          if (cues[j].labelled) {
            EXPECT_FALSE(overlap(label(cues[i]), label(cues[j]))) << "height " << height << ": rows " << cues[i].row
                                                                    << " and " << cues[j].row << " share their labels' room";
          }
        }
      }
      // At the lower heights a layout that drops every label is accepted; this check keeps that
      // from passing at every height.
      if (height >= 200) {
        EXPECT_GT(labels, 0) << "tall lanes leave room for labels";
      }
    }
  }
}

TEST_F(TimelineView, MisfiringRowsHaveNoCue) {
  list.rows[1][kColLeft] = "x";
  timeline.setList(list);
  std::vector<TimelineCueLayout> cues;
  timeline.layout(std::nullopt, cues);
  ASSERT_EQ(cues.size(), 2u);
  EXPECT_EQ(cues[0].row, 0);
  // The cue list closes up over the misfiring row, so a cue's place in it is not its row number;
  // use the row field.
  EXPECT_EQ(cues[1].row, 2);
}

TEST_F(TimelineView, ZoomGoesFromTheWholeListDownToTwoSeconds) {
  // The start of the axis lies at kLeadPx, not at 0, and its end at the right edge. Both holding
  // together means the whole axis is in view.
  auto showsWhole = [&] {
    EXPECT_NEAR(timeline.xOfMs(timeline.extentStartMs()), Timeline::kLeadPx, 1e-6);
    EXPECT_NEAR(timeline.xOfMs(timeline.extentEndMs()), timeline.width(), 1e-6);
  };
  showsWhole();  // at first
  // Fifty doublings go far past any useful scale, so what is measured afterwards is the limit and
  // not the sum of the steps.
  for (int i = 0; i < 50; ++i) timeline.zoomBy(2, 300);
  EXPECT_NEAR(timeline.spanMs(), Timeline::kNarrowestMs, 1e-6);
  for (int i = 0; i < 50; ++i) timeline.zoomBy(0.5, 300);
  showsWhole();
}

TEST_F(TimelineView, ZoomKeepsTheTimeUnderThePointerAndScrollStaysOnTheAxis) {
  const double at = timeline.msOfX(700);
  timeline.zoomBy(1.7, 700);
  EXPECT_NEAR(timeline.msOfX(700), at, 1e-6);
  timeline.scrollTo(-1e9);
  EXPECT_NEAR(timeline.xOfMs(timeline.extentStartMs()), Timeline::kLeadPx, 1e-6);
  timeline.scrollTo(1e12);
  EXPECT_NEAR(timeline.startMs() + timeline.spanMs(), timeline.extentEndMs(), 1e-6);
  // The scroll before this left the view at the far end, so a time 10 ms after the axis starts
  // lies off to the left and the view must move back for it.
  timeline.follow(timeline.extentStartMs() + 10);
  EXPECT_LE(timeline.startMs(), timeline.extentStartMs() + 10) << "a position out of view pages the view onto it";
}

TEST_F(TimelineView, AWholeViewStaysWholeAsTheListGrows) {
  // The new row breaks at tick 101 + 400 = 501, far beyond the old end, so the view has to change
  // its scale to stay whole.
  list.rows.push_back(Row("400"));
  timeline.setList(list);
  EXPECT_NEAR(timeline.xOfMs(timeline.extentEndMs()), timeline.width(), 1e-6);
  EXPECT_NEAR(timeline.xOfMs(timeline.extentStartMs()), Timeline::kLeadPx, 1e-6);
  EXPECT_GE(timeline.extentEndMs(), MusicTimeOfTick(501, 0));
}

TEST_F(TimelineView, TheMusicWidensTheAxisAndItsOffsetPlacesTickOne) {
  // The first value is the time of tick 1 and the second the end of the music. The list's last
  // break is only 5000 ms after tick 1, so here the music sets both ends of the axis.
  timeline.setMusic({-1500, 60000, {}, 0});
  EXPECT_EQ(timeline.extentStartMs(), -1500);
  EXPECT_EQ(timeline.extentEndMs(), 60000);
  EXPECT_EQ(timeline.msOfTick(1), -1500);
}

TEST_F(TimelineView, ADragMovesByWholeTicksAndSnapsTheGrabbedBreakToTheNearestBeat) {
  timeline.setMusic({0, 20000, {1000, 3230, 3600}, 120});
  timeline.zoomBy(4, 0);
  // Pointer positions are given in ticks and turned into pixels through this, so the expected
  // deltas do not depend on the zoom.
  const double pxPerTick = kTickMs / timeline.msPerPx();
  timeline.beginDrag(1, {1, 1}, 100);
  // Without snapping the distance is rounded to the nearest tick: 3.4 gives 3 and -2.6 gives -3.
  EXPECT_EQ(timeline.dragDelta(100 + 3.4 * pxPerTick, false), 3);
  EXPECT_EQ(timeline.dragDelta(100 - 2.6 * pxPerTick, false), -3);
  // Row 2 breaks in tick 61 (3000 ms); pointed at 3150 ms the nearest target is 3230 ms, whose
  // nearest tick starts at 3250 ms: tick 66.
  EXPECT_EQ(timeline.dragDelta(100 + 3 * pxPerTick, true), 5);
  // Tick 61 less 30 is tick 31, at 1500 ms. The beat at 1000 ms is nearest and starts tick 21, and
  // 21 - 61 = -40.
  EXPECT_EQ(timeline.dragDelta(100 - 30 * pxPerTick, true), -40) << "to the beat at 1000 ms";
  timeline.endDrag();
  // At 120 beats a minute a beat lasts 500 ms, which is ten ticks of 50 ms.
  EXPECT_EQ(timeline.beatTicks(), 10);
  EXPECT_EQ(timeline.nudgeTicks(+1, true), 10);
  EXPECT_EQ(timeline.nudgeTicks(-1, false), -1);
  timeline.setMusic({});
  EXPECT_EQ(timeline.nudgeTicks(-1, true), -1) << "no tempo: a tick";
}

TEST(TimelineLabels, SecondsUnderAMinuteThenMinutesAndSeconds) {
  EXPECT_EQ(Timeline::TimeLabel(0, 1000), "0");
  EXPECT_EQ(Timeline::TimeLabel(45000, 5000), "45");
  EXPECT_EQ(Timeline::TimeLabel(1500, 500), "1.5");
  EXPECT_EQ(Timeline::TimeLabel(65000, 5000), "1:05");
  // 600500 ms is ten minutes and half a second: seconds keep two digits after the minutes, and the
  // fraction follows them.
  EXPECT_EQ(Timeline::TimeLabel(600500, 500), "10:00.5");
  EXPECT_EQ(Timeline::TimeLabel(-2000, 1000), "-2");
}

TEST(TimelineRows, TheTimeBarRowAndTheRunsPosition) {
  const std::vector<RowTiming> t = RowTimings(ListOf({"5", "0", "10"}));  // ticks 6, 6, 16
  EXPECT_EQ(RowAtTick(t, 1), 0);
  // Tick 7 is past rows 0 and 1, both due at 6, so the row still waiting is row 2. Past the end of
  // the list the last row is given.
  EXPECT_EQ(RowAtTick(t, 7), 2);
  EXPECT_EQ(RowAtTick(t, 99), 2);
  // The count within a row starts at 1 on the tick the row above launched, or on tick 1 for the
  // first row: 1 + 3 - 1 = 3 here, and 6 + 4 - 1 = 9 for row 2.
  EXPECT_EQ(RunPositionTick(t, 0, 3), 3);
  EXPECT_EQ(RunPositionTick(t, 2, 4), 9);
}

struct InsertCase {
  const char* name;
  std::vector<std::string> times;
  int64_t launchTick;
  int row;
  std::vector<std::string> after;
};
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }
class TimelineInserts : public ::testing::TestWithParam<InsertCase> {};

TEST_P(TimelineInserts, TheNewRowLaunchesThereAndTheOthersKeepTheirMoments) {
  const InsertCase& c = GetParam();
  ProgramList list = ListOf(c.times);
  const std::vector<int64_t> before = Ticks(list);
  const TimelineInsert plan = PlanTimelineInsert(list, RowTimings(list), c.launchTick);
  EXPECT_EQ(plan.row, c.row);
  // The insertion must come before the next row's Time is written, because plan.next counts rows
  // with the new one already in the list.
  list.rows.insert(list.rows.begin() + plan.row, Row(plan.time));
  // Unset when the new row goes last, as no row below has to give up any delay.
  if (plan.next) list.rows[static_cast<size_t>(plan.next->row)][kColTime] = plan.next->time;
  std::vector<std::string> after;
  for (const ListCells& r : list.rows) after.push_back(r[kColTime]);
  EXPECT_EQ(after, c.after);
  std::vector<int64_t> ticks = Ticks(list);
  // With the new row's tick taken out, the remaining ticks must match the old ones one for one.
  ticks.erase(ticks.begin() + plan.row);
  EXPECT_EQ(ticks, before);
}

// In Between the rows launch at 11 and 21. A launch at 15 needs Time 4 after the first row, and
// the second keeps tick 21 with 6. In NegativeNeighbourKept the rows launch at 11, 11 and 14, so
// the new row at 12 goes below the negative one, whose text stays.
INSTANTIATE_TEST_SUITE_P(Timeline, TimelineInserts,
                         ::testing::Values(InsertCase{"Between", {"10", "10"}, 15, 1, {"10", "4", "6"}},
                                           InsertCase{"First", {"10", "10"}, 4, 0, {"3", "7", "10"}},
                                           InsertCase{"AfterTheLast", {"10", "10"}, 40, 2, {"10", "10", "19"}},
                                           InsertCase{"SameTickGoesAfter", {"10", "10"}, 11, 1, {"10", "0", "10"}},
                                           InsertCase{"NegativeNeighbourKept", {"10", "-4", "3"}, 12, 2,
                                                      {"10", "-4", "1", "2"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- through the session ----

class TimelineSession : public ::testing::Test {
 protected:
  // Joining an empty name to the folder's path ends it with a separator.
  TimelineSession() : session(view, ask, folder.file("Tarvelle.ini"), (folder.path() / "").string()) {
    // Set before opened(), so that moves of the grid's current cell reach the session from the
    // start.
    view.session = &session;
    session.opened();
    session.editableList().rows = {Row("10"), Row("10"), Row("10")};
    // Cleared after the rows are put in, so that Modified shows just what a test itself does.
    session.Modified = false;
  }
  std::vector<std::string> times() const {
    std::vector<std::string> t;
    for (const ListCells& r : session.list().rows) t.push_back(r[kColTime]);
    return t;
  }
  // Members are built in the order they are declared, and the session's constructor takes the
  // three above it, so it must stay last.
  test::TempFolder folder;
  test::FakeSessionView view;
  test::ScriptedAsk ask;
  EditorSession session;
};

TEST_F(TimelineSession, MoveRowsWritesTwoCellsAsTheGridDoesAndIsAChange) {
  // Makes current the row below the one that is moved. Its Time changes too, though it does not
  // move, so its field has to be refreshed.
  session.setCurrentCell(2, 0);
  view.changes.clear();
  EXPECT_EQ(session.MoveRows({1, 1}, 30), 10) << "brought to the next row";
  EXPECT_EQ(times(), (std::vector<std::string>{"10", "20", "0"}));
  EXPECT_TRUE(session.Modified);
  ASSERT_EQ(view.changes.size(), 2u);
  EXPECT_EQ(view.changes[0].first, 1);
  EXPECT_EQ(view.changes[1].first, 2);
  EXPECT_EQ(view.fields.time, u"0") << "the current row's field shows its new Time";
  session.Modified = false;
  // The row below already has Time 0 after the first move and has no delay left to give.
  EXPECT_EQ(session.MoveRows({1, 1}, 1), 0);
  EXPECT_FALSE(session.Modified) << "a move that cannot be made is no change";
}

TEST_F(TimelineSession, AddRowAtTickPutsTheChosenTypeAndColourInItsPlaceAndMakesItCurrent) {
  session.sbnTypeClick(6);
  session.sbnColorClick(4);
  // Row 0 launches at tick 11, so Time 4 reaches tick 15, and the next row drops from 10 to 6 to
  // stay at 21.
  EXPECT_EQ(session.AddRowAtTick(15, 320, 240), 1);
  EXPECT_EQ(times(), (std::vector<std::string>{"10", "4", "6", "10"}));
  const ListCells& added = session.list().rows[1];
  EXPECT_EQ(added[kColType], TypeNames()[6]);
  EXPECT_EQ(added[kColColor], ColorNames()[4]);
  EXPECT_EQ(added[kColLeft], "320");
  EXPECT_EQ(added[kColTop], "240");
  EXPECT_EQ(session.currentRow(), 1);
  EXPECT_TRUE(session.Modified);
}

TEST_F(TimelineSession, TheTimelineItemIsKeptInASectionOfItsOwn) {
  EXPECT_TRUE(session.menuState().timeline);
  session.execute(EditorCommand::ViewTimeline);
  EXPECT_FALSE(session.menuState().timeline);
  session.timeline.Snap = true;
  // The settings are read back from the file after this. No answer is queued, so a question asked
  // here would get Cancel.
  ASSERT_TRUE(session.FormCloseQuery());
  const TimelineSettings stored = ReadTimelineSettings(folder.file("Tarvelle.ini"));
  EXPECT_FALSE(stored.Shown);
  EXPECT_TRUE(stored.Snap);
  std::string ini;
  ASSERT_TRUE(ReadWholeFile(folder.file("Tarvelle.ini"), ini));
  EXPECT_NE(ini.find("[Timeline]"), std::string::npos);
  const size_t edit = ini.find("[Edit]"), timeline = ini.find("[Timeline]");
  // Ends at [Timeline] when that section comes later and otherwise at the end of the file, so the
  // timeline's own Shown key is not taken for one of section Edit.
  const std::string editSection = ini.substr(edit, timeline > edit ? timeline - edit : std::string::npos);
  EXPECT_EQ(editSection.find("Shown"), std::string::npos) << "section Edit keeps its keys alone";
}

}  // namespace
}  // namespace tv
