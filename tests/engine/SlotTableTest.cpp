// The slot table: claiming, growth, the per-tick advance and shrink, reset, failed growth.
#include "BurstSlots.h"
#include "Bursts.h"
#include "RowName.h"
#include "SjisText.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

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
    slots.SyncFreeSlots();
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
  slots.SyncFreeSlots();  // phases written straight into the table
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
  slots.SyncFreeSlots();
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
  slots.SyncFreeSlots();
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

// The slot table exactly as the probe from slot 0 runs it, written out plainly: the reference that
// the table's claims must follow index for index, growth for growth.
struct ProbingTable {
  std::vector<int32_t> phase, type;
  int32_t top = -1;
  int64_t limit = -1;
  std::vector<int64_t> resizes;  // the entry count of every resize that succeeded

  bool resize(int32_t newTop) {
    const int64_t n = int64_t{newTop} + 1;
    if (limit >= 0 && n > limit) return true;
    phase.resize(static_cast<size_t>(n), 0);
    type.resize(static_cast<size_t>(n), 0);
    resizes.push_back(n);
    return false;
  }
  int claim() {
    int32_t i = 0;
    int found = -1;
    while (found < 0) {
      if (i <= top && phase[static_cast<size_t>(i)] == 0) {
        phase[static_cast<size_t>(i)] = 1;
        found = i;
      }
      ++i;
      if (i > top) {
        const int32_t old = top;
        top = i;
        if (resize(top)) {
          top = old;
          if (found >= 0) phase[static_cast<size_t>(found)] = 0;
          return -1;
        }
      }
    }
    return found;
  }
  // Duds end at once, peonies after their last phase.
  void advance(int lastPhase) {
    int32_t last = 0;
    for (int32_t i = 0; i <= top; ++i) {
      int32_t& p = phase[static_cast<size_t>(i)];
      if (p <= 0) continue;
      p = type[static_cast<size_t>(i)] == 0 || p >= lastPhase ? 0 : p + 1;
      last = i;
    }
    if (last < top) {
      top = last;
      resize(top);
    }
  }
  void reset() {
    top = 0;
    resize(0);
    phase[0] = type[0] = 0;
  }
};

// Keeps only the slot counts that resizes write in diagnostic mode; bursts draw into nothing.
class ResizeLogCanvas : public Canvas {
 public:
  void setFontColor(Rgb c) override { font_ = c; }
  Rgb fontColor() const override { return font_; }
  void glyphOut(int, int, Glyph) override {}
  void textOut(int, int, const std::string& s) override { texts.push_back(s); }
  void setPenColor(Rgb) override {}
  void moveTo(int, int) override {}
  void lineTo(int, int) override {}
  std::vector<std::string> texts;

 private:
  Rgb font_ = kWhite;
};

TEST(SlotSearch, FollowsTheProbeFromSlotZeroOverALongRandomScript) {
  ResizeLogCanvas canvas;
  ScriptedRandom random;
  BurstContext ctx;
  ctx.canvas = &canvas;
  ctx.random = &random;
  ctx.diagnosticMode = true;  // every resize writes its slot count: the growth is compared too
  TBurstSlots table(ctx);
  ProbingTable ref;
  const int peonyLast = FindBurstType(3)->lifetime;
  std::mt19937 gen(20261220);
  const auto pick = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  table.ResetSlots();
  ref.reset();
  size_t biggest = 0;
  int failedClaims = 0;
  for (int step = 0; step < 12000; ++step) {
    const int op = pick(100);
    std::string what;
    if (op < 40) {  // a tick's launches: mostly a few, now and then thousands (deep bit levels)
      what = "claims";
      const int n = pick(400) == 0 ? 3000 + pick(3000) : 1 + pick(12);
      for (int k = 0; k < n; ++k) {
        const int got = table.ClaimFreeSlot();
        const int want = ref.claim();
        ASSERT_EQ(got, want) << "step " << step << ", claim " << k;
        if (got < 0) {
          ++failedClaims;
          continue;
        }
        // A dud, or a peony somewhere in its life, so that slots end at scattered times.
        const auto i = static_cast<size_t>(got);
        const int type = pick(5) == 0 ? 0 : 3;
        const int phase = type == 0 ? 1 : 1 + pick(peonyLast);
        table.BurstType[i] = ref.type[i] = type;
        table.Phase[i] = ref.phase[i] = phase;
      }
    } else if (op < 80) {  // the advance frees ended bursts and shrinks the table
      what = "advance";
      table.AdvanceBursts();
      ref.advance(peonyLast);
    } else if (op < 92) {  // slots freed from outside the table
      what = "frees";
      for (int k = pick(6); k > 0; --k) {
        const auto i = static_cast<size_t>(pick(ref.top + 1));
        table.Phase[i] = ref.phase[i] = 0;
      }
      table.SyncFreeSlots();
    } else if (op < 99) {  // memory runs short, or comes back
      what = "limit";
      const int64_t limit = pick(3) == 0 ? -1 : int64_t{ref.top} + 1 + pick(3);
      table.setEntryLimitForTest(limit);
      ref.limit = limit;
    } else {
      what = "reset";
      table.setEntryLimitForTest(-1);
      ref.limit = -1;
      table.ResetSlots();
      ref.reset();
    }
    ASSERT_EQ(table.Top, ref.top) << "step " << step << " (" << what << ")";
    ASSERT_EQ(table.Phase, ref.phase) << "step " << step << " (" << what << ")";
    ASSERT_EQ(table.BurstType.size(), ref.type.size()) << "step " << step;
    ASSERT_EQ(canvas.texts.size(), ref.resizes.size()) << "step " << step << " (" << what << ")";
    biggest = std::max(biggest, ref.phase.size());
  }
  for (size_t k = 0; k < ref.resizes.size(); ++k)
    ASSERT_EQ(canvas.texts[k], Sjis("同時打上数 ") + std::to_string(ref.resizes[k]) + Sjis(" 発  ")) << k;
  EXPECT_GT(biggest, 64u * 64u) << "the script reached a table three bit levels deep";
  EXPECT_GT(failedClaims, 0) << "the script ran into failed growth";
}

// An advance cut short by its stop test has already freed the duds before the cut: the next
// launch takes the lowest of them, as the probe from slot 0 would.
TEST_F(SlotTable, ClaimAfterAnAdvanceCutShortTakesTheSlotsItFreed) {
  slots.ResetSlots();
  const int n = 2 * TBurstSlots::kStopCheckSlots;
  for (int k = 0; k < n; ++k) ASSERT_EQ(slots.ClaimFreeSlot(), k);  // all duds (type 0)
  EXPECT_FALSE(slots.AdvanceBursts([] { return true; }));
  ASSERT_EQ(slots.Phase[0], 0) << "slot 0 was advanced (freed) before the cut";
  ASSERT_EQ(slots.Phase[static_cast<size_t>(n - 1)], 1) << "the last slot was not reached";
  EXPECT_EQ(slots.ClaimFreeSlot(), 0);
  EXPECT_EQ(slots.ClaimFreeSlot(), 1);
}

// The free-slot set alone: its lowest member through growth and shrinking across the word (64)
// and level (4096) boundaries, against a sorted set.
TEST(SlotBitSetTest, LowestMemberMatchesASortedSetThroughResizes) {
  std::mt19937 gen(7);
  SlotBitSet bits;
  std::set<size_t> want;
  size_t n = 0;
  const auto resize = [&](size_t m) {
    bits.resize(m);
    for (size_t i = n; i < m; ++i) want.insert(i);
    want.erase(want.lower_bound(m), want.end());
    n = m;
  };
  for (int step = 0; step < 10000; ++step) {
    const unsigned op = gen() % 10;
    if (op < 3 && n > 0) {
      const size_t i = gen() % n;
      bits.erase(i);
      want.erase(i);
    } else if (op < 5 && n > 0) {
      const size_t i = gen() % n;
      bits.insert(i);
      want.insert(i);
    } else if (op < 7) {
      resize(n + 1 + gen() % 3);  // an entry or two, as claims grow the table
    } else if (op < 8) {
      resize(gen() % 2 == 0 ? n / 2 : n + gen() % 9000);  // a shrink or a long jump
    } else if (op < 9) {
      // Everything below the end taken, then growth past a boundary: the summary levels above
      // must still see a member left below.
      for (size_t i = 0; i < n; ++i) {
        bits.erase(i);
        want.erase(i);
      }
      if (n > 0) {
        bits.insert(n / 3);
        want.insert(n / 3);
      }
      resize(((n / 4096) + 1) * 4096 + 1);
    } else {
      std::vector<bool> member(n);
      for (size_t i = 0; i < n; ++i) member[i] = gen() % 50 == 0;
      bits.assign(n, [&](size_t i) { return member[i]; });
      want.clear();
      for (size_t i = 0; i < n; ++i)
        if (member[i]) want.insert(i);
    }
    ASSERT_EQ(bits.size(), n);
    ASSERT_EQ(bits.lowest(), want.empty() ? SlotBitSet::npos : *want.begin()) << "step " << step << ", size " << n;
    if (n > 20000) resize(gen() % 100);
  }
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
