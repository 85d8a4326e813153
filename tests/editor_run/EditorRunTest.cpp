// The editor's run: launching list rows per frame, row messages, the run buttons and their
// states, the time bar, and recording by clicks and drags.
#include "EditorRun.h"
#include "FakeRunView.h"
#include "ListFile.h"
#include "RowName.h"
#include "SjisText.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

#include <map>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

using test::FakeRunView;

const std::string kPeony = TypeNames()[3];
const std::string kFlash = TypeNames()[8];
const std::string kChar = TypeNames()[9];
const std::string kRed = ColorNames()[1];

ListCells Row(const std::string& time, const std::string& type = TypeNames()[3],
              const std::string& color = ColorNames()[1], const std::string& left = "100",
              const std::string& top = "100") {
  return {time, type, color, left, top};
}

class RunTest : public ::testing::Test {
 protected:
  RunTest() {
    ctx.canvas = &canvas;
    ctx.random = &random;
    ctx.sound = &sound;
    ctx.raster = &raster;
    ctx.variant = EngineVariant::Editor;
    ctx.scaleX = 50;
    ctx.scaleY = 50;
    random.fallback = 0;
    slots.ResetSlots();
    view.run = &run;
  }

  void setRows(std::vector<ListCells> rows) {
    list.rows = std::move(rows);
    run.refreshTimeBar();
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) run.TimFireTimer();
  }
  // The slots launched so far that are still live, as (type, glyph).
  int liveCount() const {
    int n = 0;
    for (int32_t i = 0; i <= slots.Top; ++i) n += slots.Phase[static_cast<size_t>(i)] > 0 ? 1 : 0;
    return n;
  }

  ProgramList list;
  test::RecordingCanvas canvas;
  test::ScriptedRandom random;
  test::FakeSoundPort sound;
  test::FakeGlyphRaster raster;
  BurstContext ctx;
  TBurstSlots slots{ctx};
  FakeRunView view{list};
  EditorRun run{list, slots, ctx, random, view};
};

// --- the launch phase ---

TEST_F(RunTest, RowsWithTimeZeroAllLaunchInTheFirstTickSelectedWithTheLastCurrent) {
  setRows({Row("0"), Row("0"), Row("0"), Row("0")});
  run.sbnPlayClick();
  ticks(1);
  EXPECT_EQ(liveCount(), 4);
  EXPECT_EQ(view.selection, std::make_pair(0, 3));
  EXPECT_EQ(view.current, 3);
  EXPECT_EQ(run.PlayRow(), 4);
  EXPECT_EQ(view.barPos, 3);  // the bar shows the last launched row while it burns
  EXPECT_EQ(view.lblNow, "4");
  EXPECT_EQ(view.lblMax, "4");
  EXPECT_EQ(run.LaunchTicks(), 1);
}

TEST_F(RunTest, ARowWithTimeTLaunchesTTicksAfterThePreviousLaunch) {
  setRows({Row("2"), Row("3"), Row("-5")});
  run.sbnPlayClick();
  std::map<int, int> launchedInTick;  // row -> tick
  for (int tick = 1; tick <= 8; ++tick) {
    const int before = run.PlayRow();
    run.TimFireTimer();
    for (int r = before; r < run.PlayRow(); ++r) launchedInTick[r] = tick;
  }
  // From a stopped editor the first row goes up in tick T + 1; a negative Time goes with the row before.
  EXPECT_EQ(launchedInTick, (std::map<int, int>{{0, 3}, {1, 6}, {2, 6}}));
}

TEST_F(RunTest, AWordInATimeCellMisfiresAndTheNextRowIsTriedInTheNextTick) {
  setRows({Row("0"), Row("abc"), Row("0"), Row("0")});
  run.sbnPlayClick();
  ticks(1);
  EXPECT_EQ(view.message, "2" + Sjis(" 発目 不発 (記述に誤りがあります。)"));
  EXPECT_EQ(liveCount(), 1);  // only row 1 went up
  EXPECT_EQ(run.PlayRow(), 2);
  EXPECT_EQ(view.selection, std::make_pair(1, 1));
  ticks(1);
  EXPECT_EQ(liveCount(), 3);
  EXPECT_EQ(run.PlayRow(), 4);
  EXPECT_EQ(view.selection, std::make_pair(2, 3));
}

struct BadFieldCase {
  const char* name;
  ListCells row;
};
class BadFieldTest : public RunTest, public ::testing::WithParamInterface<BadFieldCase> {};

TEST_P(BadFieldTest, TheRowLaunchesNothingAndReportsAnEntryError) {
  setRows({GetParam().row, Row("0")});
  run.sbnPlayClick();
  ticks(1);
  EXPECT_EQ(view.message, "1" + Sjis(" 発目 不発 (記述に誤りがあります。)"));
  EXPECT_EQ(liveCount(), 0);
  EXPECT_TRUE(canvas.ops.empty());
  EXPECT_EQ(run.PlayRow(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cells, BadFieldTest,
                         ::testing::Values(BadFieldCase{"LeftLetter", Row("0", kPeony, kRed, "x", "10")},
                                           BadFieldCase{"TopEmpty", Row("0", kPeony, kRed, "10", "")},
                                           BadFieldCase{"TimeEmpty", Row("", kPeony, kRed, "10", "10")},
                                           BadFieldCase{"TimeFraction", Row("1.5", kPeony, kRed, "10", "10")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, ABadLeftCellOfARowNotYetDueIsNotReportedEarly) {
  setRows({Row("3", kPeony, kRed, "x", "10")});
  run.sbnPlayClick();
  ticks(3);
  EXPECT_TRUE(view.message.empty());
  ticks(1);
  EXPECT_EQ(view.message, "1" + Sjis(" 発目 不発 (記述に誤りがあります。)"));
}

struct RowProblemCase {
  const char* name;
  std::string type, color, banner;
  std::string message;  // after the row number
  bool draws;
  bool white;  // drawn in a shade of white
};
class RowProblemTest : public RunTest, public ::testing::WithParamInterface<RowProblemCase> {};

TEST_P(RowProblemTest, ShowsItsMessageAndDrawsAsTheCellsSay) {
  const RowProblemCase& c = GetParam();
  list.banner = c.banner;
  setRows({Row("0"), Row("0", c.type, c.color, "200", "200")});
  run.sbnPlayClick();
  canvas.clear();
  ticks(1);
  EXPECT_EQ(view.message, "2" + c.message);
  // Row 2's burst is the one drawn around the scaled origin (100, 100).
  std::vector<test::CanvasOp> near;
  for (const auto& op : canvas.glyphs()) {
    if (std::abs(op.x - 100) <= 5 && std::abs(op.y - 100) <= 5) near.push_back(op);
  }
  EXPECT_EQ(!near.empty(), c.draws);
  for (const auto& op : near) {
    if (c.white) {
      EXPECT_TRUE(op.color.r == op.color.g && op.color.g == op.color.b && op.color.r > 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, RowProblemTest,
    ::testing::Values(
        RowProblemCase{"UnknownType", Sjis("花"), ColorNames()[1], "", Sjis(" 発目 不発（花火の種類が不正です。）"), false, false},
        RowProblemCase{"EmptyType", "", ColorNames()[1], "", Sjis(" 発目 不発（花火の種類が不正です。）"), false, false},
        RowProblemCase{"EmptyColorDrawsWhite", TypeNames()[3], "", "", Sjis("発目 配色無し（白く表示されます。）"), true, true},
        RowProblemCase{"TypeMessageLosesToColor", Sjis("花"), Sjis("茶"), "", Sjis("発目 配色無し（白く表示されます。）"), false, false},
        RowProblemCase{"CharacterWithoutBanner", TypeNames()[9], ColorNames()[1], "",
                       Sjis(" 発目 不発（文字が入力されていません。）"), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, CharacterWithoutBannerGetsTheBlankGlyph) {
  setRows({Row("0", kChar)});
  run.sbnPlayClick();
  ticks(1);
  ASSERT_EQ(liveCount(), 1);
  EXPECT_EQ(slots.Glyph[0], Sjis("　"));
}

// The glyphs of the character bursts launched, in launch order.
std::vector<std::string> Glyphs(const TBurstSlots& slots) {
  std::vector<std::string> out;
  for (int32_t i = 0; i <= slots.Top; ++i) {
    if (slots.Phase[static_cast<size_t>(i)] > 0 && slots.BurstType[static_cast<size_t>(i)] == 9)
      out.push_back(slots.Glyph[static_cast<size_t>(i)]);
  }
  return out;
}

TEST_F(RunTest, BannerCharactersGoUpInTurnAndWrapAround) {
  list.banner = Sjis("花火大");
  setRows({Row("0", kChar), Row("0", kPeony), Row("0", kChar), Row("0", kChar), Row("0", kChar)});
  run.sbnPlayClick();
  ticks(1);
  EXPECT_EQ(Glyphs(slots), (std::vector<std::string>{Sjis("花"), Sjis("火"), Sjis("大"), Sjis("花")}));
}

TEST_F(RunTest, StartingAtTheSecondCharacterRowDrawsTheSecondCharacterFirst) {
  list.banner = Sjis("花火大");
  setRows({Row("0", kChar), Row("0", kPeony), Row("0", kChar), Row("0", kChar)});
  run.slbTimeChange(2);
  run.sbnPlayClick();
  ticks(1);
  EXPECT_EQ(Glyphs(slots), (std::vector<std::string>{Sjis("火"), Sjis("大")}));
}

TEST_F(RunTest, AnOddByteBannerGivesItsLastByteAlone) {
  list.banner = "abc";
  setRows({Row("0", kChar), Row("0", kChar), Row("0", kChar)});
  run.sbnPlayClick();
  ticks(1);
  EXPECT_EQ(Glyphs(slots), (std::vector<std::string>{"ab", "c", "bc"}));  // offsets 0, 2, 4 mod 3
}

// --- stopping ---

TEST_F(RunTest, PlaybackStopsByItselfOnceTheLastBurstHasBurntOut) {
  setRows({Row("0", Sjis("花"))});  // a dud: live in its first tick only
  run.sbnPlayClick();
  view.selection = {-1, -1};
  ticks(1);
  EXPECT_TRUE(run.Running());
  ticks(1);
  EXPECT_FALSE(run.Running());
  EXPECT_EQ(view.statusWord, Sjis("停止"));
  EXPECT_FALSE(view.timerOn);
  EXPECT_EQ(view.buttons, (RunButtons{false, false, false, true}));
  EXPECT_EQ(view.clears, 1);
  EXPECT_EQ(sound.stops, 1);
  EXPECT_EQ(run.PlayRow(), 0);
  EXPECT_EQ(view.selection, std::make_pair(0, 0));
}

TEST_F(RunTest, APlaybackWhoseRowsWereRemovedStillEnds) {
  setRows({Row("0", Sjis("花")), Row("0", Sjis("花")), Row("0", Sjis("花"))});
  run.sbnPlayClick();
  ticks(1);
  list.rows.resize(1);  // rows cut while the run goes on: the play row now lies past the end
  ticks(1);
  EXPECT_FALSE(run.Running());
  EXPECT_EQ(view.statusWord, Sjis("停止"));
}

TEST_F(RunTest, ARecordingRunNeverStopsByItself) {
  setRows({Row("0", Sjis("花"))});
  run.sbnRecClick();
  ticks(5);
  EXPECT_TRUE(run.Running());
  EXPECT_TRUE(run.Recording());
  EXPECT_EQ(view.statusWord, Sjis("録画中"));
}

TEST_F(RunTest, StopKeepsThePauseButtonAndEmptiesTheSlotTable) {
  setRows({Row("0"), Row("0")});
  run.sbnPlayClick();
  ticks(1);
  run.sbnStayClick();
  run.sbnStopClick();
  EXPECT_EQ(view.buttons, (RunButtons{false, false, true, true}));
  EXPECT_EQ(slots.Top, 0);
  EXPECT_EQ(slots.Phase[0], 0);
  EXPECT_FALSE(run.Running());
}

TEST_F(RunTest, ClosingTheWindowTurnsTheTimerOffAndStopsTheSound) {
  run.sbnPlayClick();
  ASSERT_TRUE(view.timerOn);
  run.WindowClosing();
  EXPECT_FALSE(view.timerOn);
  EXPECT_EQ(sound.stops, 1);
}

// --- run buttons ---

struct StateCase {
  const char* name;
  std::vector<void (EditorRun::*)()> actions;
  RunButtons buttons;
  const char* word;
  bool timer, running, recording;
};
class StateTableTest : public RunTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateTableTest, ActionsLeaveTheButtonsWordAndTimerOfTheirState) {
  const StateCase& c = GetParam();
  setRows({Row("100")});
  for (auto action : c.actions) (run.*action)();
  EXPECT_EQ(view.buttons, c.buttons);
  EXPECT_EQ(run.Buttons(), c.buttons);
  EXPECT_EQ(view.statusWord, Sjis(c.word));
  EXPECT_EQ(view.timerOn, c.timer);
  EXPECT_EQ(run.Running(), c.running);
  EXPECT_EQ(run.Recording(), c.recording);
}

using R = EditorRun;
INSTANTIATE_TEST_SUITE_P(
    Sequences, StateTableTest,
    ::testing::Values(
        StateCase{"Play", {&R::sbnPlayClick}, {false, true, false, false}, "再生中", true, true, false},
        StateCase{"Record", {&R::sbnRecClick}, {true, true, false, false}, "録画中", true, true, true},
        StateCase{"PlayThenRecord", {&R::sbnPlayClick, &R::sbnRecClick}, {true, true, false, false}, "録画中", true, true, true},
        StateCase{"RecordThenPlayKeepsRecording", {&R::sbnRecClick, &R::sbnPlayClick}, {true, true, false, false}, "再生中", true, true, true},
        StateCase{"PausePlaying", {&R::sbnPlayClick, &R::sbnStayClick}, {false, false, true, false}, "一時停止", false, true, false},
        StateCase{"ResumePlaying", {&R::sbnPlayClick, &R::sbnStayClick, &R::sbnStayClick}, {false, true, false, false}, "再生中", true, true, false},
        StateCase{"ResumeRecording", {&R::sbnRecClick, &R::sbnStayClick, &R::sbnStayClick}, {true, true, false, false}, "録画中", true, true, true},
        StateCase{"RecordWhilePaused", {&R::sbnPlayClick, &R::sbnStayClick, &R::sbnRecClick}, {true, true, true, false}, "一時停止", false, true, true},
        StateCase{"PauseUpWhileStopped", {&R::sbnStayClick, &R::sbnStayClick}, {false, true, false, true}, "", false, false, false},
        StateCase{"Stop", {&R::sbnRecClick, &R::sbnStopClick}, {false, false, false, true}, "停止", false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, PauseSetsAndClearsTheMenuCheckMark) {
  run.sbnStayClick();
  EXPECT_TRUE(view.pauseChecked);
  run.sbnStayClick();
  EXPECT_FALSE(view.pauseChecked);
}

TEST_F(RunTest, PlayWhilePausedAdvancesExactlyOneFrame) {
  setRows({Row("0"), Row("1"), Row("5")});
  run.sbnPlayClick();
  run.sbnStayClick();
  run.sbnPlayClick();  // single step: row 1 goes up and draws its first frame
  EXPECT_EQ(run.PlayRow(), 1);
  EXPECT_EQ(slots.Phase[0], 2);
  EXPECT_FALSE(view.timerOn);
  EXPECT_EQ(view.statusWord, Sjis("一時停止"));
  EXPECT_FALSE(view.buttons.play);
  run.sbnPlayClick();  // row 2 (Time 1) is due in the next frame
  EXPECT_EQ(run.PlayRow(), 2);
  EXPECT_EQ(slots.Phase[0], 3);
  EXPECT_EQ(liveCount(), 2);
  EXPECT_FALSE(view.timerOn);
}

TEST_F(RunTest, ASingleStepKeepsTheMessageOfItsFrame) {
  setRows({Row("0", Sjis("花"))});
  run.sbnStayClick();
  run.sbnPlayClick();
  EXPECT_EQ(view.message, "1" + Sjis(" 発目 不発（花火の種類が不正です。）"));
}

TEST_F(RunTest, RewindAndFastForwardMoveThePlayRow) {
  setRows({Row("0"), Row("0"), Row("0")});
  run.slbTimeChange(0);
  run.sbnEndClick();
  EXPECT_EQ(run.PlayRow(), 2);
  EXPECT_EQ(view.selection, std::make_pair(2, 2));
  EXPECT_EQ(view.lblNow, "3");
  run.sbnBeginClick();
  EXPECT_EQ(run.PlayRow(), 0);
  EXPECT_EQ(view.selection, std::make_pair(0, 0));
}

TEST_F(RunTest, RewindRestartsEvenWhenTheBarAlreadyStandsAtTheFirstRow) {
  setRows({Row("0"), Row("50")});
  run.sbnPlayClick();
  ticks(1);  // row 1 launched: the bar shows row 0, the play row is 1
  ASSERT_EQ(view.barPos, 0);
  ASSERT_EQ(run.PlayRow(), 1);
  run.sbnBeginClick();
  EXPECT_EQ(run.PlayRow(), 0);
}

// --- time bar ---

TEST_F(RunTest, AWindowsOwnPlayRowIsTheRunsPlayRow) {
  setRows({Row("0"), Row("0"), Row("9")});
  int windowPlayRow = 0;
  EditorRun shared(list, slots, ctx, random, view, &windowPlayRow);
  shared.refreshTimeBar();
  shared.sbnPlayClick();
  shared.TimFireTimer();
  EXPECT_EQ(windowPlayRow, 2);
  windowPlayRow = 0;  // the window's time bar moved back to the first row
  EXPECT_EQ(shared.PlayRow(), 0);
}

TEST_F(RunTest, TheTimeBarClampsItsPositionAndPlayRowFollows) {
  setRows({Row("0"), Row("0"), Row("0")});
  run.refreshTimeBar();
  run.slbTimeChange(9);
  EXPECT_EQ(run.TimeBarPosition(), 2);
  EXPECT_EQ(run.PlayRow(), 2);
  run.slbTimeChange(-3);
  EXPECT_EQ(run.PlayRow(), 0);
  run.slbTimeChange(2);
  list.rows.resize(1);
  run.setTimeBarMax(0);  // lowering the maximum lowers the position
  EXPECT_EQ(run.TimeBarPosition(), 0);
  EXPECT_EQ(run.PlayRow(), 0);
  EXPECT_EQ(view.lblNow, "1");
  EXPECT_EQ(view.lblMax, "1");
}

TEST_F(RunTest, ScrollingTheTimeBarPausesTheTimerUntilTheScrollEnds) {
  setRows({Row("0"), Row("0"), Row("0")});
  run.refreshTimeBar();
  run.sbnPlayClick();
  ticks(1);
  run.slbTimeScroll(EditorRun::ScrollKind::Thumb, 1);
  EXPECT_FALSE(view.timerOn);
  EXPECT_EQ(run.LaunchTicks(), 0);
  EXPECT_EQ(view.selection, std::make_pair(1, 1));
  run.slbTimeChange(2);
  view.selection = {-1, -1};
  run.slbTimeScroll(EditorRun::ScrollKind::EndScroll, 2);
  EXPECT_TRUE(view.timerOn);
  EXPECT_EQ(view.selection, std::make_pair(-1, -1));  // the end of a running scroll selects nothing
  EXPECT_EQ(run.PlayRow(), 2);
}

TEST_F(RunTest, TheEndOfAScrollWhileStoppedSelectsTheFinalRow) {
  setRows({Row("0"), Row("0"), Row("0")});
  run.refreshTimeBar();
  run.slbTimeChange(2);
  run.slbTimeScroll(EditorRun::ScrollKind::EndScroll, 2);
  EXPECT_FALSE(view.timerOn);
  EXPECT_EQ(view.selection, std::make_pair(2, 2));
}

// --- recording ---

TEST_F(RunTest, RecordingIntoANewListFillsRowOneThenAppendsRowTwo) {
  run.sbnRecClick();
  run.pbxScreenMouseDown(100, 50);  // preview pixels at 50 %
  ASSERT_EQ(list.rowCount(), 1);
  EXPECT_EQ(list.rows[0], (ListCells{"0", kPeony, kRed, "200", "100"}));
  EXPECT_EQ(view.message, "1" + Sjis("発目の空白行に花火を書き込みました。"));
  EXPECT_TRUE(view.modified);
  run.pbxScreenMouseUp();
  ticks(1);  // launches the row just written
  EXPECT_EQ(liveCount(), 1);
  EXPECT_EQ(slots.X[0], 200);
  ticks(1);
  run.pbxScreenMouseDown(10, 20);
  ASSERT_EQ(list.rowCount(), 2);
  EXPECT_EQ(view.adds, 1);
  EXPECT_EQ(list.rows[1], (ListCells{"2", kPeony, kRed, "20", "40"}));
  EXPECT_EQ(run.PlayRow(), 1);
}

TEST_F(RunTest, AClickBeforeALaterRowSplitsItsTime) {
  setRows({Row("0"), Row("40")});
  run.sbnRecClick();
  ticks(15);  // the launch tick of row 1 and 14 more
  ASSERT_EQ(run.LaunchTicks(), 15);
  run.pbxScreenMouseDown(30, 30);
  ASSERT_EQ(list.rowCount(), 3);
  EXPECT_EQ(view.inserts, 1);
  EXPECT_EQ(list.rows[1][kColTime], "15");
  EXPECT_EQ(list.rows[2][kColTime], "25");
  EXPECT_EQ(run.PlayRow(), 1);
  ticks(1);
  EXPECT_EQ(run.PlayRow(), 2);  // the new row went up at once
  ticks(24);
  EXPECT_EQ(run.PlayRow(), 2);
  ticks(1);  // ... and the old row still at its moment, 40 ticks after row 1
  EXPECT_EQ(run.PlayRow(), 3);
}

TEST_F(RunTest, AClickBeforeARowWithAWordForTimeEmptiesThatTime) {
  setRows({Row("0"), Row("later")});
  run.sbnRecClick();
  run.slbTimeChange(1);
  run.pbxScreenMouseDown(30, 30);
  ASSERT_EQ(list.rowCount(), 3);
  EXPECT_EQ(list.rows[2][kColTime], "");
  EXPECT_EQ(list.rows[2][kColType], kPeony);
}

TEST_F(RunTest, ABlankLastRowTakesTheRecordingInsteadOfANewRow) {
  setRows({Row("0"), ListCells{}});
  run.sbnRecClick();
  ticks(1);  // row 1 goes up, the blank row misfires: the play row is past the end
  ASSERT_EQ(run.PlayRow(), 2);
  run.pbxScreenMouseDown(4, 6);
  EXPECT_EQ(list.rowCount(), 2);
  EXPECT_EQ(view.adds, 0);
  EXPECT_EQ(list.rows[1], (ListCells{"1", kPeony, kRed, "8", "12"}));
  EXPECT_EQ(view.message, "2" + Sjis("発目の空白行に花火を書き込みました。"));
  EXPECT_EQ(run.PlayRow(), 1);
}

TEST_F(RunTest, ClicksWithoutRecordingWriteNothingAndDragsRunNoTicks) {
  setRows({Row("0"), Row("90")});
  const ProgramList before = list;
  run.pbxScreenMouseDown(5, 5);  // stopped
  EXPECT_FALSE(run.Dragging());
  run.sbnPlayClick();
  ticks(1);
  const int launchTicks = run.LaunchTicks();
  run.pbxScreenMouseDown(5, 5);
  run.pbxScreenMouseMove(6, 6);
  run.pbxScreenMouseMove(7, 7);
  EXPECT_EQ(list.rows, before.rows);
  EXPECT_EQ(run.LaunchTicks(), launchTicks);
  EXPECT_FALSE(view.modified);
}

TEST_F(RunTest, DraggingWhileRecordingWritesAndLaunchesAtEveryMove) {
  run.sbnRecClick();
  run.pbxScreenMouseDown(10, 10);
  ASSERT_TRUE(run.Dragging());
  run.pbxScreenMouseMove(20, 10);  // written before the click's row, which is not up yet
  EXPECT_EQ(liveCount(), 2);        // its frame launched both
  run.pbxScreenMouseMove(30, 10);
  EXPECT_EQ(list.rowCount(), 3);
  EXPECT_EQ(liveCount(), 3);
  EXPECT_EQ(run.PlayRow(), 3);
  EXPECT_EQ(list.rows[2][kColLeft], "60");
  run.pbxScreenMouseUp();
  run.pbxScreenMouseMove(40, 10);
  EXPECT_EQ(list.rowCount(), 3);
}

TEST_F(RunTest, WithoutDragLaunchingAMoveWritesNothing) {
  view.dragFire = false;
  run.sbnRecClick();
  run.pbxScreenMouseDown(10, 10);
  run.pbxScreenMouseMove(20, 10);
  EXPECT_FALSE(run.Dragging());
  EXPECT_EQ(list.rowCount(), 1);
  EXPECT_EQ(liveCount(), 0);
}

TEST_F(RunTest, AClickWhileRecordingPausedWritesAtOnceAndLaunchesOnResume) {
  run.sbnRecClick();
  run.sbnStayClick();
  run.pbxScreenMouseDown(10, 10);
  run.pbxScreenMouseMove(20, 20);  // paused: the drag writes but runs no frame
  EXPECT_EQ(list.rowCount(), 2);
  EXPECT_EQ(liveCount(), 0);
  run.sbnStayClick();
  EXPECT_TRUE(view.timerOn);
  ticks(1);
  EXPECT_EQ(liveCount(), 2);
}

TEST_F(RunTest, AZeroScaleFactorCountsAsOne) {
  ctx.scaleX = 0;
  ctx.scaleY = 0;
  run.sbnRecClick();
  run.pbxScreenMouseDown(3, 4);
  EXPECT_EQ(list.rows[0][kColLeft], "300");
  EXPECT_EQ(list.rows[0][kColTop], "400");
}

TEST_F(RunTest, RandomTypeIsNeverCharacterAndOneIsRare) {
  view.type = EditorRun::kRandomChoice;
  std::map<int, int> counts;
  for (int a = 0; a < 8; ++a) {
    for (int b = 0; b < 8; ++b) {
      random.values = {a, b};
      ++counts[run.ChooseType()];
      // A second draw happens only after a 1.
      EXPECT_EQ(random.values.size(), a == 0 ? 0u : 1u) << a << "," << b;
      random.values.clear();
    }
  }
  // Over all 64 equally likely scripts: type 1 once, types 2..8 nine times each, never 9.
  std::map<int, int> expected{{1, 1}};
  for (int t = 2; t <= 8; ++t) expected[t] = 9;
  EXPECT_EQ(counts, expected);
}

TEST_F(RunTest, RandomColorIsNeverBlackOrRainbow) {
  view.color = EditorRun::kRandomChoice;
  std::vector<int> got;
  for (int v = 0; v < 7; ++v) {
    random.values = {v};
    got.push_back(run.ChooseColor());
  }
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(random.ranges.back(), 7);
}

TEST_F(RunTest, RecordingWithRandomChoicesWritesNoCharacterBlackOrRainbow) {
  view.type = EditorRun::kRandomChoice;
  view.color = EditorRun::kRandomChoice;
  random.values = {0, 7, 6};  // type 1 -> drawn again -> 8; colour 7
  run.sbnRecClick();
  run.pbxScreenMouseDown(0, 0);
  EXPECT_EQ(list.rows[0][kColType], kFlash);
  EXPECT_EQ(list.rows[0][kColColor], ColorNames()[7]);
}

}  // namespace
}  // namespace tv
