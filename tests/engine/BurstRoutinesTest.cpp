// The nine burst routines, phase by phase, against the recording canvas.
#include "Bursts.h"
#include "Colors.h"
#include "RowName.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

using test::CanvasOp;
using test::FakeGlyphRaster;
using test::FakeSoundPort;
using test::RecordingCanvas;
using test::ScriptedRandom;

constexpr int kX = 400, kY = 300;

// One window's engine with recording doubles; every call's operations land in canvas.ops.
struct Engine {
  Engine() {
    ctx.canvas = &canvas;
    ctx.random = &random;
    ctx.sound = &sound;
    ctx.raster = &raster;
    random.fallback = 0;
    for (int t = 1; t <= 9; ++t) {
      ctx.sounds.on[static_cast<size_t>(t)] = true;
      ctx.sounds.file[static_cast<size_t>(t)] = "cue" + std::to_string(t);
    }
  }
  // Runs one call on a cleared record and returns the next phase.
  int call(int type, int phase, int color = 7, const std::string& glyph = "G") {
    canvas.clear();
    return RunBurst(ctx, type, phase, color, kX, kY, glyph);
  }
  std::vector<CanvasOp> black() const {
    std::vector<CanvasOp> out;
    for (const auto& o : canvas.ops) if (o.color == kBlack) out.push_back(o);
    return out;
  }
  std::vector<CanvasOp> colored() const {
    std::vector<CanvasOp> out;
    for (const auto& o : canvas.ops) if (!(o.color == kBlack)) out.push_back(o);
    return out;
  }

  RecordingCanvas canvas;
  ScriptedRandom random;
  FakeSoundPort sound;
  FakeGlyphRaster raster;
  BurstContext ctx;
};

// A small raster: an "L" of four pixels and one far corner pixel.
GlyphMask SampleMask() {
  GlyphMask m;
  m.column[5] = (1u << 5) | (1u << 6);
  m.column[6] = 1u << 5;
  m.column[15] = 1u << 15;
  return m;
}

// The point at (angle, radius) from (ox, oy) with a drop, as the real trigonometry puts it: the
// recorded offset must lie within one pixel of it, on the side of zero (truncation).
void ExpectPolar(int px, int py, int ox, int oy, double degrees, double rx, double ry, int drop) {
  const double rad = degrees * 3.14159265358979323846 / 180.0;
  const double ex = std::cos(rad) * rx, ey = std::sin(rad) * ry;
  const int dx = px - ox, dy = oy + drop - py;
  EXPECT_LT(std::abs(ex - dx), 1.0 + 1e-9) << "angle " << degrees << " radius " << rx;
  EXPECT_LE(std::abs(dx), std::abs(ex) + 1e-9) << "angle " << degrees << " radius " << rx;
  EXPECT_LT(std::abs(ey - dy), 1.0 + 1e-9) << "angle " << degrees << " radius " << ry;
  EXPECT_LE(std::abs(dy), std::abs(ey) + 1e-9) << "angle " << degrees << " radius " << ry;
}
void ExpectPolar(int px, int py, int ox, int oy, double degrees, double radius, int drop = 0) {
  ExpectPolar(px, py, ox, oy, degrees, radius, radius, drop);
}

void ExpectAllColored(const std::vector<CanvasOp>& ops, Rgb c) {
  for (const auto& o : ops) EXPECT_EQ(o.color, c);
}

// ---- common to all types ------------------------------------------------------------------

class EveryType : public ::testing::TestWithParam<int> {};

TEST_P(EveryType, PhaseZeroReturnsZeroAndDoesNothing) {
  Engine e;
  e.random.fallback = -1;  // any draw from the random source would throw
  EXPECT_EQ(e.call(GetParam(), 0, 9), 0);
  EXPECT_TRUE(e.canvas.ops.empty());
  EXPECT_TRUE(e.sound.calls.empty());
  EXPECT_TRUE(e.raster.painted.empty());
}

// Runs a burst through its whole life: it lasts its lifetime and every coloured glyph or line it
// drew has been overdrawn in black at the same place by the end.
TEST_P(EveryType, LivesItsLifetimeAndLeavesNothingColouredBehind) {
  const int type = GetParam();
  Engine e;
  e.raster.masks["G"] = SampleMask();
  std::set<std::tuple<int, int, int, int, int>> visible;  // kind, x, y, x1, y1
  int phase = 1, calls = 0;
  while (phase != 0) {
    phase = e.call(type, phase);
    ++calls;
    ASSERT_LE(calls, 200);
    for (const auto& o : e.canvas.ops) {
      const auto key = std::make_tuple(static_cast<int>(o.kind), o.x, o.y, o.x1, o.y1);
      if (o.color == kBlack) visible.erase(key);
      else visible.insert(key);
    }
  }
  EXPECT_EQ(calls, FindBurstType(type)->lifetime);
  EXPECT_TRUE(visible.empty()) << visible.size() << " drawings never erased";
}

// The break the editor's snap to beat places: the first phase in which the routine draws in colour.
TEST_P(EveryType, BreakPhaseIsTheFirstPhaseThatDrawsInColour) {
  const int type = GetParam();
  Engine e;
  e.raster.masks["G"] = SampleMask();
  int firstDrawn = 0;
  for (int phase = 1; phase != 0 && firstDrawn == 0;) {
    const int at = phase;
    phase = e.call(type, phase);
    for (const auto& o : e.canvas.ops)
      if (o.color != kBlack && firstDrawn == 0) firstDrawn = at;
  }
  EXPECT_EQ(firstDrawn, FindBurstType(type)->breakPhase);
}

TEST_P(EveryType, DiagnosticModeSkipsEveryErasePassButTheEditorStillErases) {
  const int type = GetParam();
  for (const auto variant : {EngineVariant::Show, EngineVariant::Editor}) {
    Engine e;
    e.raster.masks["G"] = SampleMask();
    e.ctx.diagnosticMode = true;
    e.ctx.variant = variant;
    size_t blackOps = 0;
    for (int phase = 1; phase != 0;) {
      const int at = phase;
      phase = e.call(type, phase);
      if (type == 2 && at == 41) continue;  // the chrysanthemum's second bloom starts at intensity 0
      blackOps += e.black().size();
    }
    if (variant == EngineVariant::Show) {
      EXPECT_EQ(blackOps, 0u);
    } else {
      EXPECT_GT(blackOps, 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Types, EveryType, ::testing::Range(1, 10),
                         [](const auto& info) { return FindBurstType(info.param) ? "Type" + std::to_string(info.param) : "x"; });

// Each erase pass overdraws exactly what the draw pass of `lag` ticks earlier drew, in the same
// order. Large shell: its stars of scale s are erased where its dots of scale s were.
struct EraseCase {
  const char* name;
  int type;
  int firstDraw, lastDraw, lag;
  bool positionsOnly;  // compare points, not glyphs
  size_t eraseOps;     // ops of the erase pass; taken from the end of the call when drawFirst
  bool drawFirst;
  int drawStride;      // every n-th drawn op belongs to the erased frame (large shell: dots)
  int drawOffset;
};

class EraseMatchesEarlierDraw : public ::testing::TestWithParam<EraseCase> {};

TEST_P(EraseMatchesEarlierDraw, EraseRepeatsTheDrawnFrameInBlack) {
  const auto& c = GetParam();
  Engine e;
  e.raster.masks["G"] = SampleMask();
  for (int p = c.firstDraw; p <= c.lastDraw; ++p) {
    e.call(c.type, p);
    std::vector<CanvasOp> drawn;
    const auto colored = e.colored();
    for (size_t i = static_cast<size_t>(c.drawOffset); i < colored.size(); i += static_cast<size_t>(c.drawStride))
      drawn.push_back(colored[i]);
    e.call(c.type, p + c.lag);
    const auto black = e.black();
    ASSERT_GE(black.size(), c.eraseOps) << "phase " << p + c.lag;
    std::vector<CanvasOp> erased(c.drawFirst ? black.end() - static_cast<long>(c.eraseOps) : black.begin(),
                                 c.drawFirst ? black.end() : black.begin() + static_cast<long>(c.eraseOps));
    ASSERT_EQ(erased.size(), drawn.size()) << "phase " << p;
    for (size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(erased[i].kind, drawn[i].kind);
      EXPECT_EQ(std::tie(erased[i].x, erased[i].y, erased[i].x1, erased[i].y1),
                std::tie(drawn[i].x, drawn[i].y, drawn[i].x1, drawn[i].y1))
          << c.name << " drawn at " << p << ", op " << i;
      if (!c.positionsOnly) {
        EXPECT_EQ(erased[i].glyph, drawn[i].glyph);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, EraseMatchesEarlierDraw,
    ::testing::Values(EraseCase{"LargeShell", 1, 1, 80, 20, true, 100, false, 2, 1},
                      EraseCase{"ChrysanthemumRising", 2, 1, 30, 10, false, 30, true, 1, 0},
                      EraseCase{"ChrysanthemumSinking", 2, 42, 61, 10, false, 30, true, 1, 0},
                      EraseCase{"Peony", 3, 1, 31, 1, false, 40, false, 1, 0},
                      EraseCase{"ThousandRing", 4, 1, 36, 3, false, 5, false, 1, 0},
                      EraseCase{"Butterfly", 5, 1, 31, 1, false, 40, false, 1, 0},
                      EraseCase{"Willow", 6, 1, 50, 30, false, 40, false, 1, 0},
                      EraseCase{"FirePillar", 7, 1, 49, 20, false, 17, false, 1, 0},
                      EraseCase{"FlashRays", 8, 1, 1, 1, false, 20, false, 1, 0},
                      EraseCase{"FlashStars", 8, 3, 10, 5, false, 5, true, 1, 0},
                      EraseCase{"Character", 9, 1, 20, 7, false, 4, false, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- large shell --------------------------------------------------------------------------

TEST(LargeShell, PhaseOneStarsOnTheOriginAndDotsOneToTenPixelsAway) {
  Engine e;
  EXPECT_EQ(e.call(1, 1, 1), 2);
  const auto g = e.canvas.glyphs();
  ASSERT_EQ(g.size(), 200u);
  for (int k = 0; k < 10; ++k) {
    for (int j = 0; j < 10; ++j) {
      const auto& star = g[static_cast<size_t>(2 * (10 * k + j))];
      const auto& dot = g[static_cast<size_t>(2 * (10 * k + j) + 1)];
      EXPECT_EQ(star.glyph, Glyph::Star);
      EXPECT_EQ(std::tie(star.x, star.y), std::tie(kX, kY));
      EXPECT_EQ(dot.glyph, Glyph::Dot);
      ExpectPolar(dot.x, dot.y, kX, kY, 36 * k + 6 * j, j + 1);
    }
  }
  ExpectAllColored(g, Rgb{255, 250, 250});  // whiten, I = 250
}

TEST(LargeShell, TrailFallsWithTheSquareOfTheScale) {
  Engine e;
  e.call(1, 30, 3);
  const auto g = e.colored();
  ASSERT_EQ(g.size(), 200u);
  // Arm 0, step 0 (angle 0): star of scale 29 drops 841 div 30 = 28, dot of scale 30 drops 30.
  EXPECT_EQ(std::tie(g[0].x, g[0].y), std::make_tuple(kX + 29, kY + 28));
  EXPECT_EQ(std::tie(g[1].x, g[1].y), std::make_tuple(kX + 30, kY + 30));
  ExpectPolar(g[199].x, g[199].y, kX, kY, 36 * 9 + 54, 30 * 10, 30);
  ExpectAllColored(g, Rgb{105, 105, 255});
}

TEST(LargeShell, FadesAfterPhaseFiftyLastDrawsAtEightyAndErasesUntilOneHundred) {
  Engine e;
  e.call(1, 51, 2);
  ExpectAllColored(e.colored(), Rgb{0, 247, 0});
  EXPECT_EQ(e.call(1, 80, 2), 81);
  EXPECT_EQ(e.canvas.glyphs().size(), 300u);
  ExpectAllColored(e.colored(), Rgb{0, 15, 0});
  for (int p = 81; p <= 100; ++p) {
    const int next = e.call(1, p, 2);
    EXPECT_EQ(next, p == 100 ? 0 : p + 1);
    EXPECT_EQ(e.black().size(), 100u);
    EXPECT_TRUE(e.colored().empty());
  }
}

// ---- chrysanthemum ------------------------------------------------------------------------

TEST(Chrysanthemum, PhaseOneThrowsThreeRingsOfAsterisks) {
  Engine e;
  e.call(2, 1, 4);
  const auto g = e.canvas.glyphs();
  ASSERT_EQ(g.size(), 30u);
  const int angle[3] = {12, 24, 0}, factor[3] = {3, 7, 5};
  for (int k = 0; k < 10; ++k) {
    for (int r = 0; r < 3; ++r) {
      const auto& o = g[static_cast<size_t>(3 * k + r)];
      EXPECT_EQ(o.glyph, Glyph::Asterisk);
      ExpectPolar(o.x, o.y, kX, kY, 36 * k + angle[r], factor[r]);
    }
  }
  ExpectAllColored(g, Rgb{249, 249, 0});
}

TEST(Chrysanthemum, GoesDarkFromThirtyTwoToForty) {
  Engine e;
  for (int p = 32; p <= 40; ++p) {
    e.call(2, p);
    EXPECT_TRUE(e.colored().empty()) << p;
    EXPECT_EQ(e.black().size(), 30u) << p;
  }
}

TEST(Chrysanthemum, PhaseFortyOneDrawsTheSinkingRingInBlackThenErasesTheLastRing) {
  Engine e;
  e.call(2, 41);
  const auto g = e.canvas.glyphs();
  ASSERT_EQ(g.size(), 60u);
  ExpectAllColored(g, kBlack);
  const int angle[3] = {12, 24, 0}, factor[3] = {3, 7, 5};
  for (int k = 0; k < 10; ++k) {
    for (int r = 0; r < 3; ++r) {
      const auto& sink = g[static_cast<size_t>(3 * k + r)];
      ExpectPolar(sink.x, sink.y, kX, kY, 36 * k + angle[r], 35 * factor[r], 55);
      const auto& ring = g[static_cast<size_t>(30 + 3 * k + r)];
      ExpectPolar(ring.x, ring.y, kX, kY, 36 * k + angle[r], 31 * factor[r]);
    }
  }
}

TEST(Chrysanthemum, SinkingRingDrawsThenErasesTheOneFiftyPixelsHigher) {
  Engine e;
  for (int p = 51; p <= 61; ++p) {
    e.call(2, p, 1);
    const auto& ops = e.canvas.ops;
    ASSERT_EQ(ops.size(), 60u);
    const Rgb c{static_cast<uint8_t>(255 - 20 * (p - 51)), 0, 0};
    for (size_t i = 0; i < 30; ++i) {
      EXPECT_EQ(ops[i].color, c);
      EXPECT_EQ(ops[i + 30].color, kBlack);
      EXPECT_EQ(ops[i + 30].x, ops[i].x);
      EXPECT_EQ(ops[i + 30].y, ops[i].y - 50);
    }
    // Spoke 0, factor 5 at angle 0: radius 175, drop 5 * (phase - 30).
    EXPECT_EQ(std::tie(ops[2].x, ops[2].y), std::make_tuple(kX + 175, kY + 5 * (p - 30)));
  }
  EXPECT_EQ(e.call(2, 71), 0);
  EXPECT_EQ(e.black().size(), 30u);
  EXPECT_TRUE(e.colored().empty());
}

// ---- peony --------------------------------------------------------------------------------

TEST(Peony, PhaseOneDotsLieWithinFivePixelsOfTheOrigin) {
  Engine e;
  EXPECT_EQ(e.call(3, 1, 1), 2);
  const auto g = e.canvas.glyphs();
  ASSERT_EQ(g.size(), 40u);
  for (const auto& o : g) {
    EXPECT_EQ(o.glyph, Glyph::Dot);
    EXPECT_LE(std::hypot(o.x - kX, o.y - kY), 5.0);
  }
  ExpectAllColored(g, Rgb{248, 0, 0});
  ASSERT_EQ(e.sound.calls.size(), 1u);
  EXPECT_EQ(e.sound.calls[0].path, "cue3");
}

TEST(Peony, PhaseThirtyOneDotsStandOnFourRadiiAndPhaseThirtyTwoOnlyErases) {
  Engine e;
  EXPECT_EQ(e.call(3, 31, 1), 32);
  const auto g = e.colored();
  ASSERT_EQ(g.size(), 40u);
  const int angle[4] = {9, 27, 18, 0}, factor[4] = {2, 3, 4, 5};  // radii 62, 93, 124, 155
  for (int k = 0; k < 10; ++k) {
    for (int d = 0; d < 4; ++d) {
      const auto& o = g[static_cast<size_t>(4 * k + d)];
      ExpectPolar(o.x, o.y, kX, kY, 36 * k + angle[d], 31 * factor[d]);
    }
  }
  EXPECT_EQ(std::tie(g[3].x, g[3].y), std::make_tuple(kX + 155, kY));
  ExpectAllColored(g, Rgb{38, 0, 0});
  EXPECT_EQ(e.call(3, 32, 1), 0);
  EXPECT_TRUE(e.colored().empty());
  EXPECT_EQ(e.black().size(), 40u);
}

// ---- thousand-ring ------------------------------------------------------------------------

TEST(ThousandRing, PhaseOneTracersStandAtTheirFirstAngles) {
  Engine e;
  e.call(4, 1, 1);
  const auto g = e.canvas.glyphs();
  ASSERT_EQ(g.size(), 5u);
  // s = 1..5 at 249, 346, 177, 196 and 355 degrees, radius s * factor (at most 15 px).
  const struct { int x, y; Glyph glyph; } expected[5] = {
      {kX, kY, Glyph::Star},           // 249 degrees, radius 1
      {kX + 2, kY, Glyph::Star},       // 346 degrees, radius 3
      {kX - 5, kY, Glyph::HollowStar}, // 177 degrees, radius 6
      {kX - 9, kY + 2, Glyph::Star},   // 196 degrees, radius 10
      {kX + 14, kY + 1, Glyph::Star},  // 355 degrees, radius 15
  };
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(std::tie(g[i].x, g[i].y), std::tie(expected[i].x, expected[i].y)) << "tracer " << i + 1;
    EXPECT_EQ(g[i].glyph, expected[i].glyph) << "tracer " << i + 1;
  }
  ExpectAllColored(g, Rgb{251, 0, 0});
}

TEST(ThousandRing, TracersSpiralAtTheirOwnSpeeds) {
  Engine e;
  e.call(4, 20);
  const auto g = e.colored();
  ASSERT_EQ(g.size(), 5u);
  const int step[5] = {249, 173, 59, 319, 287};
  const double factor[5] = {1, 1.5, 2, 2.5, 3};
  for (int t = 0; t < 5; ++t) {
    const int s = 20 + t;
    ExpectPolar(g[static_cast<size_t>(t)].x, g[static_cast<size_t>(t)].y, kX, kY, (s * step[t]) % 360, s * factor[t]);
  }
}

TEST(ThousandRing, LastDrawAtThirtySixThenThreeErasingTicks) {
  Engine e;
  EXPECT_EQ(e.call(4, 36, 1), 37);
  ExpectAllColored(e.colored(), Rgb{111, 0, 0});
  for (int p = 37; p <= 39; ++p) {
    EXPECT_EQ(e.call(4, p), p == 39 ? 0 : p + 1);
    EXPECT_TRUE(e.colored().empty());
    EXPECT_EQ(e.black().size(), 5u);
  }
}

// ---- butterfly ----------------------------------------------------------------------------

TEST(Butterfly, CrossedEllipsesReachAHundredFiftyFivePixelsAtPhaseThirtyOne) {
  Engine e;
  EXPECT_EQ(e.call(5, 31, 6), 32);
  const auto g = e.colored();
  ASSERT_EQ(g.size(), 40u);
  int maxDotX = 0, maxStarY = 0, maxStarX = 0, maxDotY = 0;
  for (size_t i = 0; i < g.size(); ++i) {
    const int e18 = 18 * static_cast<int>(i / 2);
    if (i % 2 == 0) {
      EXPECT_EQ(g[i].glyph, Glyph::Star);
      ExpectPolar(g[i].x, g[i].y, kX, kY, e18 + 9, 31, 155, 0);  // five times taller than wide
      maxStarY = std::max(maxStarY, std::abs(g[i].y - kY));
      maxStarX = std::max(maxStarX, std::abs(g[i].x - kX));
    } else {
      EXPECT_EQ(g[i].glyph, Glyph::Dot);
      ExpectPolar(g[i].x, g[i].y, kX, kY, e18, 155, 31, 0);  // five times wider than tall
      maxDotX = std::max(maxDotX, std::abs(g[i].x - kX));
      maxDotY = std::max(maxDotY, std::abs(g[i].y - kY));
    }
  }
  EXPECT_EQ(maxDotX, 155);
  EXPECT_GE(maxStarY, 150);
  EXPECT_LE(maxStarY, 155);
  EXPECT_LE(maxStarX, 31);
  EXPECT_LE(maxDotY, 31);
  ExpectAllColored(g, Rgb{0, 38, 38});
  EXPECT_EQ(e.call(5, 32), 0);
  EXPECT_TRUE(e.colored().empty());
  EXPECT_EQ(e.black().size(), 40u);
}

// ---- willow -------------------------------------------------------------------------------

TEST(Willow, PhaseOneSegmentsRunFromRadiusFiveToSixAndDropTwoToThree) {
  Engine e;
  e.call(6, 1, 1);
  const auto l = e.canvas.lines();
  ASSERT_EQ(l.size(), 40u);
  const int angle[4] = {0, 18, 9, 27}, factor[4] = {2, 3, 4, 5};
  for (int k = 0; k < 10; ++k) {
    for (int s = 0; s < 4; ++s) {
      const auto& o = l[static_cast<size_t>(4 * k + s)];
      ExpectPolar(o.x, o.y, kX, kY, 36 * k + angle[s], 5 * factor[s], 2);
      ExpectPolar(o.x1, o.y1, kX, kY, 36 * k + angle[s], 6 * factor[s], 3);
    }
  }
  EXPECT_EQ(std::tie(l[0].x, l[0].y, l[0].x1, l[0].y1), std::make_tuple(kX + 10, kY + 2, kX + 12, kY + 3));
  EXPECT_EQ(std::tie(l[1].x, l[1].y, l[1].x1, l[1].y1), std::make_tuple(kX + 14, kY - 2, kX + 17, kY - 2));
  ExpectAllColored(l, Rgb{251, 0, 0});
}

TEST(Willow, PhaseFiftyDropsFromTheRadiusAloneNotTheFactor) {
  Engine e;
  EXPECT_EQ(e.call(6, 50, 1), 51);
  const auto l = e.colored();
  ASSERT_EQ(l.size(), 40u);
  // Angle 0, factor 2: radius 54 -> 55, drop 2916 div 10 = 291 -> 3025 div 10 = 302.
  EXPECT_EQ(std::tie(l[0].x, l[0].y, l[0].x1, l[0].y1), std::make_tuple(kX + 108, kY + 291, kX + 110, kY + 302));
  for (const auto& o : l) {
    EXPECT_GE(o.y - kY, 291 - 5 * 54);
    EXPECT_LE(o.y1 - kY, 302 + 5 * 55);
  }
  ExpectAllColored(l, Rgb{55, 0, 0});
}

TEST(Willow, OnlyErasesFromFiftyOneToEightyAndPhaseEightyOneDrawsNothing) {
  Engine e;
  for (int p = 51; p <= 80; ++p) {
    EXPECT_EQ(e.call(6, p), p + 1);
    EXPECT_TRUE(e.colored().empty());
    EXPECT_EQ(e.black().size(), 40u);
  }
  EXPECT_EQ(e.call(6, 81), 0);
  EXPECT_TRUE(e.canvas.ops.empty());
}

TEST(Willow, EditorPairsTheNineAndEighteenDegreeSegmentsWithTheOtherFactor) {
  Engine show, editor;
  editor.ctx.variant = EngineVariant::Editor;
  show.call(6, 10);
  editor.call(6, 10);
  const auto s = show.canvas.lines(), d = editor.canvas.lines();
  ASSERT_EQ(s.size(), 40u);
  ASSERT_EQ(d.size(), 40u);
  const int angle[4] = {0, 9, 18, 27}, factor[4] = {2, 3, 4, 5};
  for (size_t i = 0; i < 40; ++i) {
    const int k = static_cast<int>(i / 4), n = static_cast<int>(i % 4);
    ExpectPolar(d[i].x, d[i].y, kX, kY, 36 * k + angle[n], 14 * factor[n], 14 * 14 / 10);
    ExpectPolar(d[i].x1, d[i].y1, kX, kY, 36 * k + angle[n], 15 * factor[n], 15 * 15 / 10);
    const bool same = std::tie(s[i].x, s[i].y, s[i].x1, s[i].y1) == std::tie(d[i].x, d[i].y, d[i].x1, d[i].y1);
    EXPECT_EQ(same, n == 0 || n == 3) << "segment " << i;
  }
}

// ---- flash --------------------------------------------------------------------------------

TEST(Flash, RaysShowForPhaseOneOnlyAndAreErasedAtPhaseTwo) {
  Engine e;
  e.call(8, 1, 5);
  const auto l = e.canvas.lines();
  ASSERT_EQ(l.size(), 20u);
  EXPECT_TRUE(e.canvas.glyphs().empty());
  for (int i = 0; i < 20; ++i) {
    const auto& o = l[static_cast<size_t>(i)];
    EXPECT_EQ(std::tie(o.x, o.y), std::tie(kX, kY));
    ExpectPolar(o.x1, o.y1, kX, kY, 18 * i, 200);
  }
  EXPECT_EQ(std::tie(l[5].x1, l[5].y1), std::make_tuple(kX, kY - 200));
  EXPECT_EQ(std::tie(l[10].x1, l[10].y1), std::make_tuple(kX - 200, kY));
  ExpectAllColored(l, Rgb{255, 0, 255});
  e.call(8, 2, 5);
  EXPECT_EQ(e.canvas.lines().size(), 20u);
  ExpectAllColored(e.canvas.ops, kBlack);
  for (int p = 3; p <= 15; ++p) {
    e.call(8, p, 5);
    EXPECT_TRUE(e.canvas.lines().empty()) << p;
  }
}

TEST(Flash, StarsFlyOutFromPhaseThreeAndTheSetOfFiveTicksEarlierIsErased) {
  Engine e;
  e.call(8, 3, 1);
  auto g = e.canvas.glyphs();
  ASSERT_EQ(g.size(), 5u);
  for (int i = 0; i < 5; ++i) ExpectPolar(g[static_cast<size_t>(i)].x, g[static_cast<size_t>(i)].y, kX, kY, 72 * i, 30);
  ExpectAllColored(g, Rgb{195, 0, 0});
  e.call(8, 8, 1);
  g = e.canvas.glyphs();
  ASSERT_EQ(g.size(), 10u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(g[i].color, (Rgb{95, 0, 0}));
    EXPECT_EQ(g[i + 5].color, kBlack);
    ExpectPolar(g[i + 5].x, g[i + 5].y, kX, kY, 72.0 * static_cast<double>(i), 30);
  }
  for (int p = 11; p <= 15; ++p) {
    EXPECT_EQ(e.call(8, p, 1), p == 15 ? 0 : p + 1);
    EXPECT_TRUE(e.colored().empty());
    EXPECT_EQ(e.black().size(), 5u);
  }
}

TEST(Flash, BlackColourDrawsBlackRays) {
  Engine e;
  e.call(8, 1, 8);
  ASSERT_EQ(e.canvas.lines().size(), 20u);
  ExpectAllColored(e.canvas.ops, kBlack);
}

// ---- fire pillar --------------------------------------------------------------------------

TEST(FirePillar, PhaseOneRowStandsFortyPixelsUpAndWobblesDownward) {
  Engine e;
  e.call(7, 1, 1);
  const auto g = e.canvas.glyphs();
  ASSERT_EQ(g.size(), 17u);
  // n = -8 at angle 0; n = -7 at 34 degrees: cos 8, (-7 * 1) div 2 = -3, sine ADDED: +5.
  EXPECT_EQ(std::tie(g[0].x, g[0].y), std::make_tuple(kX + 6, kY - 40));
  EXPECT_EQ(std::tie(g[1].x, g[1].y), std::make_tuple(kX + 5, kY - 35));
  // Second run: n = 8 at angle 0, n = 7 at -34 degrees.
  EXPECT_EQ(std::tie(g[8].x, g[8].y), std::make_tuple(kX + 14, kY - 40));
  EXPECT_EQ(std::tie(g[9].x, g[9].y), std::make_tuple(kX + 11, kY - 45));
  for (const auto& o : g) {
    EXPECT_EQ(o.glyph, Glyph::Star);
    EXPECT_LE(std::abs(o.x - kX), 4 + 10);
    EXPECT_LE(std::abs(o.y - (kY - 40)), 10);
  }
  ExpectAllColored(g, Rgb{14, 0, 0});
}

TEST(FirePillar, RowClimbsToTwoHundredFortyAndWidensToTwoHundred) {
  Engine e;
  e.call(7, 49, 1);
  const auto g = e.colored();
  ASSERT_EQ(g.size(), 17u);
  // n = 8, angle 0: (8 * 49) div 2 = 196 right of the origin, d = 1: 240 - 0 up.
  EXPECT_EQ(std::tie(g[8].x, g[8].y), std::make_tuple(kX + 10 + 196, kY - 240));
}

struct PillarColorCase {
  const char* name;
  int phase, code;
  Rgb color;
};

class FirePillarColors : public ::testing::TestWithParam<PillarColorCase> {};

TEST_P(FirePillarColors, DrawPassColourRunsThroughItsStages) {
  const auto& c = GetParam();
  Engine e;
  e.call(7, c.phase, c.code);
  const auto g = e.colored();
  ASSERT_EQ(g.size(), 17u);
  ExpectAllColored(g, c.color);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, FirePillarColors,
    ::testing::Values(PillarColorCase{"FadeAtOne", 1, 3, {0, 0, 14}},
                      PillarColorCase{"FadeAtFourteen", 14, 4, {209, 209, 0}},
                      PillarColorCase{"WhitenAtFifteen", 15, 1, {255, 27, 27}},
                      PillarColorCase{"WhiteAtThirtyFour", 34, 2, {255, 255, 255}},
                      PillarColorCase{"GreyForNone", 35, 0, {225, 225, 225}},
                      PillarColorCase{"GreyForRed", 40, 1, {150, 150, 150}},
                      PillarColorCase{"GreyForBlue", 40, 3, {150, 150, 150}},
                      PillarColorCase{"GreyForLightBlue", 40, 6, {150, 150, 150}},
                      PillarColorCase{"GreyForBlack", 40, 8, {150, 150, 150}},
                      PillarColorCase{"GreyForRainbow", 40, 9, {150, 150, 150}},
                      PillarColorCase{"GreyAtFortyNine", 49, 5, {15, 15, 15}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FirePillar, PhaseFiftyTakesTheCurrentFontColour) {
  Engine normal, diagnostic;
  diagnostic.ctx.diagnosticMode = true;
  for (Engine* e : {&normal, &diagnostic}) {
    e->canvas.setFontColor({1, 2, 3});
    e->call(7, 50, 1);
  }
  ASSERT_EQ(normal.canvas.glyphs().size(), 34u);  // erase, then the row in the erase's black
  ExpectAllColored(normal.canvas.ops, kBlack);
  ASSERT_EQ(diagnostic.canvas.glyphs().size(), 17u);
  ExpectAllColored(diagnostic.canvas.ops, Rgb{1, 2, 3});
}

TEST(FirePillar, OnlyErasesFromFiftyOneToSeventy) {
  Engine e;
  for (int p = 51; p <= 70; ++p) {
    EXPECT_EQ(e.call(7, p), p == 70 ? 0 : p + 1);
    EXPECT_EQ(e.black().size(), 17u);
    EXPECT_TRUE(e.colored().empty());
  }
}

// ---- character ----------------------------------------------------------------------------

TEST(Character, EmptyRasterDrawsNothingButPlaysAndLivesTwentySevenTicks) {
  Engine e;  // no mask for the text: nothing black in the raster
  int phase = 1, calls = 0;
  while (phase != 0) {
    phase = e.call(9, phase, 1, " ");
    ++calls;
    ASSERT_LE(calls, 100);
    EXPECT_TRUE(e.canvas.ops.empty());
  }
  EXPECT_EQ(calls, 27);
  EXPECT_EQ(e.raster.painted.size(), 27u);  // painted on every call
  ASSERT_EQ(e.sound.calls.size(), 1u);
  EXPECT_EQ(e.sound.calls[0].path, "cue9");
}

TEST(Character, PhaseOneDotsStandOnePixelApartColumnsFirst) {
  Engine e;
  e.raster.masks["G"] = SampleMask();
  e.call(9, 1, 1);
  const auto g = e.canvas.glyphs();
  ASSERT_EQ(g.size(), 4u);
  // Pixels (5,5), (5,6), (6,5), (15,15): column outer, row inner; (5,5) sits on the origin.
  const std::pair<int, int> expected[4] = {{kX, kY}, {kX, kY + 1}, {kX + 1, kY}, {kX + 10, kY + 10}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(std::make_pair(g[i].x, g[i].y), expected[i]) << i;
    EXPECT_EQ(g[i].glyph, Glyph::Dot);
  }
  ExpectAllColored(g, Rgb{255, 230, 230});
}

TEST(Character, SpreadsAndSinksAndFadesByPhaseTwenty) {
  Engine e;
  e.raster.masks["G"] = SampleMask();
  e.call(9, 20, 2);
  const auto g = e.colored();
  ASSERT_EQ(g.size(), 4u);
  // Spacing 20, sunk 400 div 20 = 20.
  EXPECT_EQ(std::tie(g[0].x, g[0].y), std::make_tuple(kX, kY + 20));
  EXPECT_EQ(std::tie(g[2].x, g[2].y), std::make_tuple(kX + 20, kY + 20));
  EXPECT_EQ(std::tie(g[3].x, g[3].y), std::make_tuple(kX + 200, kY + 220));
  ExpectAllColored(g, Rgb{0, 5, 0});
  e.call(9, 11, 2);
  ExpectAllColored(e.colored(), Rgb{0, 230, 0});
  e.call(9, 10, 2);
  ExpectAllColored(e.colored(), Rgb{5, 255, 5});
}

TEST(Character, RasterIsPaintedBeforeTheCue) {
  struct OrderedRaster : GlyphRaster {
    FakeSoundPort* sound = nullptr;
    std::vector<size_t> cuesBefore;
    GlyphMask paint(const std::string&) override {
      cuesBefore.push_back(sound->calls.size());
      return SampleMask();
    }
  } raster;
  Engine e;
  raster.sound = &e.sound;
  e.ctx.raster = &raster;
  e.call(9, 1);
  e.call(9, 2);
  EXPECT_EQ(raster.cuesBefore, (std::vector<size_t>{0, 1}));
}

TEST(Character, RainbowFramesEachTakeANewColour) {
  Engine e;
  e.raster.masks["G"] = SampleMask();
  e.random.values = {0, 1, 2, 6};
  const Rgb expected[4] = {{255, 230, 230}, {205, 255, 205}, {180, 180, 255}, {255, 255, 255}};
  for (int p = 1; p <= 4; ++p) {
    e.call(9, p, 9);
    ExpectAllColored(e.colored(), expected[p - 1]);
  }
  EXPECT_EQ(e.random.ranges, (std::vector<int>{7, 7, 7, 7}));
  // At phase 8 the erase of frame 1 is black, not the colour frame 1 was drawn in.
  e.call(9, 8, 9);
  EXPECT_EQ(e.black().size(), 4u);
}

}  // namespace
}  // namespace tv
