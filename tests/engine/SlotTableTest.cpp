// The slot table: claiming, growth, the per-tick advance and shrink, reset, failed growth.
#include "BurstSlots.h"
#include "RowName.h"
#include "SjisText.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

using test::RecordingCanvas;
using test::ScriptedRandom;

class SlotTable : public ::testing::Test {
 protected:
  SlotTable() {
    ctx.canvas = &canvas;
    ctx.random = &random;
  }
  void expectConsistent() {
    const auto n = static_cast<size_t>(slots.Top + 1);
    EXPECT_EQ(slots.Phase.size(), n);
    EXPECT_EQ(slots.BurstType.size(), n);
    EXPECT_EQ(slots.Color.size(), n);
    EXPECT_EQ(slots.X.size(), n);
    EXPECT_EQ(slots.Y.size(), n);
    EXPECT_EQ(slots.Glyph.size(), n);
  }
  // Puts a live burst into slot i (which must exist).
  void place(int i, int type, int phase) {
    slots.Phase[static_cast<size_t>(i)] = phase;
    slots.BurstType[static_cast<size_t>(i)] = type;
  }

  RecordingCanvas canvas;
  ScriptedRandom random;
  BurstContext ctx;
  TBurstSlots slots{ctx};
};

TEST_F(SlotTable, ResetLeavesOneFreeEntryAndKeepsItsGlyph) {
  slots.ResetSlots();
  slots.ClaimFreeSlot();
  slots.ClaimFreeSlot();
  slots.BurstType[0] = 9;
  slots.Color[0] = 4;
  slots.X[0] = 10;
  slots.Y[0] = 20;
  slots.Glyph[0] = "A";
  slots.ResetSlots();
  EXPECT_EQ(slots.Top, 0);
  expectConsistent();
  EXPECT_EQ(slots.Phase[0], 0);
  EXPECT_EQ(slots.BurstType[0], 0);
  EXPECT_EQ(slots.Color[0], 0);
  EXPECT_EQ(slots.X[0], 0);
  EXPECT_EQ(slots.Y[0], 0);
  EXPECT_EQ(slots.Glyph[0], "A");
}

TEST_F(SlotTable, FirstLaunchTakesEntryZeroAndGrowsToTwo) {
  slots.ResetSlots();
  EXPECT_EQ(slots.ClaimFreeSlot(), 0);
  EXPECT_EQ(slots.Top, 1);
  expectConsistent();
  EXPECT_EQ(slots.Phase[0], 1);
  EXPECT_EQ(slots.Phase[1], 0);
}

TEST_F(SlotTable, FullTableGrowsTakesTheNewEntryAndAddsAFreeOne) {
  slots.ResetSlots();
  slots.Top = 2;
  ASSERT_FALSE(slots.ResizeSlots(2));
  slots.Phase = {3, 5, 7};
  EXPECT_EQ(slots.ClaimFreeSlot(), 3);
  EXPECT_EQ(slots.Top, 4);
  expectConsistent();
  EXPECT_EQ(slots.Phase[3], 1);
  EXPECT_EQ(slots.Phase[4], 0);
  EXPECT_EQ(slots.BurstType[4], 0);
  EXPECT_TRUE(slots.Glyph[4].empty());
}

TEST_F(SlotTable, ClaimTakesTheLowestFreeEntryWithoutGrowing) {
  slots.ResetSlots();
  slots.Top = 3;
  ASSERT_FALSE(slots.ResizeSlots(3));
  slots.Phase = {4, 0, 2, 0};
  EXPECT_EQ(slots.ClaimFreeSlot(), 1);
  EXPECT_EQ(slots.Top, 3);
  EXPECT_EQ(slots.ClaimFreeSlot(), 3);  // the last entry: a free one is added behind it
  EXPECT_EQ(slots.Top, 4);
  expectConsistent();
}

TEST_F(SlotTable, AdvanceCallsTheRoutineWithTheSlotsDataAndKeepsItsNextPhase) {
  slots.ResetSlots();
  const int i = slots.ClaimFreeSlot();
  slots.BurstType[static_cast<size_t>(i)] = 3;  // peony
  slots.Color[static_cast<size_t>(i)] = 1;
  slots.X[static_cast<size_t>(i)] = 300;
  slots.Y[static_cast<size_t>(i)] = 200;
  EXPECT_FALSE(slots.AdvanceBursts());
  EXPECT_EQ(slots.Phase[static_cast<size_t>(i)], 2);
  const auto glyphs = canvas.glyphs();
  ASSERT_EQ(glyphs.size(), 40u);
  for (const auto& g : glyphs) {
    EXPECT_LE(std::abs(g.x - 300), 5);
    EXPECT_LE(std::abs(g.y - 200), 5);
    EXPECT_EQ(g.color, (Rgb{248, 0, 0}));
  }
}

TEST_F(SlotTable, SlotsAdvanceInAscendingOrderSoHigherSlotsDrawOnTop) {
  slots.ResetSlots();
  for (int n = 0; n < 3; ++n) slots.ClaimFreeSlot();
  slots.Phase = {1, 0, 1, 0};
  slots.BurstType = {3, 0, 3, 0};
  slots.Color = {2, 0, 1, 0};  // slot 0 green, slot 2 red
  slots.AdvanceBursts();
  const auto g = canvas.glyphs();
  ASSERT_EQ(g.size(), 80u);
  EXPECT_EQ(g.front().color, (Rgb{0, 248, 0}));
  EXPECT_EQ(g[39].color, (Rgb{0, 248, 0}));
  EXPECT_EQ(g[40].color, (Rgb{248, 0, 0}));
  EXPECT_EQ(g.back().color, (Rgb{248, 0, 0}));
}

TEST_F(SlotTable, IdleTickShrinksToOneEntry) {
  slots.ResetSlots();
  for (int n = 0; n < 4; ++n) slots.ClaimFreeSlot();
  ASSERT_EQ(slots.Top, 4);
  slots.Phase = {0, 0, 0, 0, 0};
  EXPECT_TRUE(slots.AdvanceBursts());
  EXPECT_EQ(slots.Top, 0);
  expectConsistent();
}

TEST_F(SlotTable, TableShrinksToTheHighestLiveSlot) {
  slots.ResetSlots();
  for (int n = 0; n < 5; ++n) slots.ClaimFreeSlot();
  slots.Phase = {0, 2, 0, 5, 0, 0};
  slots.BurstType = {0, 3, 0, 4, 0, 0};
  EXPECT_FALSE(slots.AdvanceBursts());
  EXPECT_EQ(slots.Top, 3);
  expectConsistent();
  EXPECT_EQ(slots.Phase[1], 3);
  EXPECT_EQ(slots.Phase[3], 6);
}

TEST_F(SlotTable, BurstEndingInATickKeepsTheTableReachingItUntilTheNextTick) {
  slots.ResetSlots();
  for (int n = 0; n < 3; ++n) slots.ClaimFreeSlot();
  slots.Phase = {0, 0, 0, 0};
  place(2, 3, 32);  // the peony's last phase
  EXPECT_FALSE(slots.AdvanceBursts());
  EXPECT_EQ(slots.Phase[2], 0);
  EXPECT_EQ(slots.Top, 2);
  EXPECT_TRUE(slots.AdvanceBursts());
  EXPECT_EQ(slots.Top, 0);
}

TEST_F(SlotTable, DudIsFreedWithoutDrawingButCountsAsLive) {
  slots.ResetSlots();
  for (int n = 0; n < 4; ++n) slots.ClaimFreeSlot();
  slots.Phase = {0, 0, 0, 1, 0};
  slots.BurstType = {0, 0, 0, 0, 0};
  EXPECT_FALSE(slots.AdvanceBursts());  // not idle: no end-of-list reset in this tick
  EXPECT_EQ(slots.Phase[3], 0);
  EXPECT_EQ(slots.Top, 3);
  EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(SlotTable, UnknownTypeCodeIsFreedLikeADud) {
  slots.ResetSlots();
  slots.ClaimFreeSlot();
  place(0, 42, 7);
  EXPECT_FALSE(slots.AdvanceBursts());
  EXPECT_EQ(slots.Phase[0], 0);
  EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(SlotTable, FailedGrowthKeepsTopConsistentAndDropsTheLaunch) {
  slots.setEntryLimitForTest(3);
  slots.ResetSlots();
  EXPECT_EQ(slots.ClaimFreeSlot(), 0);
  EXPECT_EQ(slots.ClaimFreeSlot(), 1);  // grows to 3 entries, the limit
  EXPECT_EQ(slots.Top, 2);
  EXPECT_EQ(slots.ClaimFreeSlot(), -1);  // entry 2 is the last: growing to 4 fails
  EXPECT_EQ(slots.Top, 2);
  expectConsistent();
  EXPECT_EQ(slots.Phase[2], 0);  // the dropped launch left no half-claimed slot
  // The table still works: bursts advance and a later claim succeeds once space is free again.
  place(0, 3, 1);
  place(1, 4, 1);
  EXPECT_FALSE(slots.AdvanceBursts());
  EXPECT_EQ(slots.Top, 1);
  expectConsistent();
  slots.Phase[0] = 0;
  EXPECT_EQ(slots.ClaimFreeSlot(), 0);  // a free entry below Top needs no growth
  expectConsistent();
}

TEST_F(SlotTable, ResizeFailureIsReportedAndLeavesTheArraysAlone) {
  slots.ResetSlots();
  slots.setEntryLimitForTest(5);
  slots.Top = 9;
  EXPECT_TRUE(slots.ResizeSlots(9));
  EXPECT_EQ(slots.Phase.size(), 1u);
  EXPECT_EQ(slots.Glyph.size(), 1u);
}

struct CountTextCase {
  const char* name;
  EngineVariant variant;
  bool diagnostic;
  bool writes;
};

class DiagnosticCountText : public ::testing::TestWithParam<CountTextCase> {};

TEST_P(DiagnosticCountText, ResizeWritesTheSlotCountOnlyInTheShowsDiagnosticMode) {
  const auto& c = GetParam();
  RecordingCanvas canvas;
  canvas.setFontColor({1, 2, 3});
  ScriptedRandom random;
  BurstContext ctx;
  ctx.canvas = &canvas;
  ctx.random = &random;
  ctx.variant = c.variant;
  ctx.diagnosticMode = c.diagnostic;
  TBurstSlots slots(ctx);
  slots.Top = 2;
  ASSERT_FALSE(slots.ResizeSlots(2));
  const auto texts = canvas.texts();
  if (!c.writes) {
    EXPECT_TRUE(texts.empty());
    return;
  }
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].x, 0);
  EXPECT_EQ(texts[0].y, 20);
  EXPECT_EQ(texts[0].text, Sjis("同時打上数 ") + "3" + Sjis(" 発  "));
  EXPECT_EQ(texts[0].color, kWhite);
}

INSTANTIATE_TEST_SUITE_P(Variants, DiagnosticCountText,
                         ::testing::Values(CountTextCase{"ShowDiagnostic", EngineVariant::Show, true, true},
                                           CountTextCase{"ShowNormal", EngineVariant::Show, false, false},
                                           CountTextCase{"Editor", EngineVariant::Editor, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv
