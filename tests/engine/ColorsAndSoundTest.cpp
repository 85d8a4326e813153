// Colour codes and shapes, polar points, the launch cue and the editor's scaling of points.
#include "BurstContext.h"
#include "Bursts.h"
#include "Colors.h"
#include "Polar.h"
#include "RowName.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

using test::FakeSoundPort;
using test::RecordingCanvas;
using test::ScriptedRandom;

// Checks the small pure helpers of the burst engine against tables of expected values, and the
// launch cue and point scaling through a context wired to test doubles. Colour codes become
// channel sets, which two shapes turn into an RGB value for a given intensity; angles become
// whole-pixel offsets. Tests that need a context fill it with pointers to a recording canvas, a
// scripted random source or a fake sound port, call the routine, then read back what the double
// recorded. The doubles are locals or fixture members, so they must outlive the calls made through
// the context.
struct ColorCase {
  const char* name;
  int code;
  Rgb fade200;    // fade shape at I = 200
  Rgb whiten200;  // whiten shape at I = 200
};

class ColorTable : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorTable, CodeGivesItsChannelsInBothShapes) {
  const auto& c = GetParam();
  EXPECT_EQ(Fade(ChannelsOf(c.code), 200), c.fade200);
  EXPECT_EQ(Whiten(ChannelsOf(c.code), 200), c.whiten200);
}

// Codes outside 1 to 8 must behave like white (7) and not fail: 0, 10, -3 and 1000000 expect the
// same values as the White row. Black (8) has no lit channel, so Whiten leaves it grey.
INSTANTIATE_TEST_SUITE_P(
    Codes, ColorTable,
    ::testing::Values(ColorCase{"None", 0, {200, 200, 200}, {255, 255, 255}},
                      ColorCase{"Red", 1, {200, 0, 0}, {255, 200, 200}},
                      ColorCase{"Green", 2, {0, 200, 0}, {200, 255, 200}},
                      ColorCase{"Blue", 3, {0, 0, 200}, {200, 200, 255}},
                      ColorCase{"Yellow", 4, {200, 200, 0}, {255, 255, 200}},
                      ColorCase{"Purple", 5, {200, 0, 200}, {255, 200, 255}},
                      ColorCase{"LightBlue", 6, {0, 200, 200}, {200, 255, 255}},
                      ColorCase{"White", 7, {200, 200, 200}, {255, 255, 255}},
                      ColorCase{"Black", 8, {0, 0, 0}, {200, 200, 200}},
                      ColorCase{"Ten", 10, {200, 200, 200}, {255, 255, 255}},
                      ColorCase{"Negative", -3, {200, 200, 200}, {255, 255, 255}},
                      ColorCase{"Huge", 1000000, {200, 200, 200}, {255, 255, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rainbow, EveryCallDrawsAFreshCodeFromOneToSeven) {
  ScriptedRandom random{0, 6, 3};
  BurstContext ctx;
  ctx.random = &random;
  EXPECT_EQ(ResolveRainbow(ctx, 9), 1);
  EXPECT_EQ(ResolveRainbow(ctx, 9), 7);
  EXPECT_EQ(ResolveRainbow(ctx, 9), 4);
  // Each draw asks for a range of 7 and adds 1, so the scripted 0, 6, 3 come out as 1, 7, 4.
  EXPECT_EQ(random.ranges, (std::vector<int>{7, 7, 7}));
  EXPECT_EQ(ResolveRainbow(ctx, 8), 8);  // other codes draw nothing (the script is empty)
  EXPECT_EQ(ResolveRainbow(ctx, 0), 0);
}

TEST(Rainbow, PeonyFramesTakeANewColourEachTick) {
  RecordingCanvas canvas;
  ScriptedRandom random{0, 1};  // red, then green
  BurstContext ctx;
  ctx.canvas = &canvas;
  ctx.random = &random;
  EXPECT_EQ(BurstPeony(ctx, 1, 9, 100, 100), 2);
  EXPECT_EQ(canvas.glyphs().back().color, (Rgb{248, 0, 0}));
  // Drops the glyphs of phase 1, so that the count below covers phase 2 alone: 40 that erase the
  // old ones, then 40 in the new colour.
  canvas.clear();
  EXPECT_EQ(BurstPeony(ctx, 2, 9, 100, 100), 3);
  const auto ops = canvas.glyphs();
  ASSERT_EQ(ops.size(), 80u);
  EXPECT_EQ(ops.front().color, kBlack);  // the erase is black whatever the colour
  EXPECT_EQ(ops.back().color, (Rgb{0, 241, 0}));
}

struct PolarCase {
  const char* name;
  int degrees;
  double k;
  int dx, dy;
};

class PolarPoints : public ::testing::TestWithParam<PolarCase> {};

// Truncation shows in both signs: sin 120 * 3 is about 2.6 and gives 2, and sin 240 * 3 is about
// -2.6 and gives -2, where rounding down would give -3.
TEST_P(PolarPoints, OffsetsAreTruncatedTowardZero) {
  const auto& c = GetParam();
  EXPECT_EQ(CosOffset(c.degrees, c.k), c.dx);
  EXPECT_EQ(SinOffset(c.degrees, c.k), c.dy);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, PolarPoints,
    ::testing::Values(PolarCase{"Zero", 0, 10, 10, 0}, PolarCase{"Up", 90, 10, 0, 10},
                      PolarCase{"Left", 180, 10, -10, 0}, PolarCase{"Down", 270, 10, 0, -10},
                      PolarCase{"MinusNinety", -90, 10, 0, -10}, PolarCase{"FourFifty", 450, 10, 0, 10},
                      // cos 120 * 3 = -1.5: toward zero, not down
                      PolarCase{"OneTwenty", 120, 3, -1, 2}, PolarCase{"TwoForty", 240, 3, -1, -2},
                      // pi to 15 digits puts cos 300 * 10 just below 5
                      PolarCase{"ThreeHundred", 300, 10, 4, -8}, PolarCase{"MinusThreeHundred", -300, 10, 4, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Polar, FactorsMultiplyInTheGivenOrder) {
  EXPECT_EQ(CosOffset(0, 31, 5), 155);
  // The expected value repeats the multiplications in the same order, since a different order can
  // round differently and tip a product across a whole number before truncation.
  EXPECT_EQ(SinOffset(36 * 2 + 9, 31, 2), static_cast<int>(std::trunc(std::sin(Theta(81)) * 31 * 2)));
}

class LaunchCue : public ::testing::Test {
 protected:
  LaunchCue() {
    ctx.canvas = &canvas;
    ctx.random = &random;
    ctx.sound = &sound;
    // The burst type indexes the cue arrays directly, from 1 to 9.
    for (int t = 1; t <= 9; ++t) {
      ctx.sounds.file[static_cast<size_t>(t)] = "cue" + std::to_string(t) + ".wav";
      ctx.sounds.on[static_cast<size_t>(t)] = true;
    }
  }
  RecordingCanvas canvas;
  ScriptedRandom random;
  FakeSoundPort sound;
  BurstContext ctx;
};

TEST_F(LaunchCue, WaitFlagLeavesAPlayingSoundAlone) {
  ctx.sounds.wait = true;
  PlayBurstSound(ctx, 3);
  PlayBurstSound(ctx, 4);
  ASSERT_EQ(sound.calls.size(), 2u);
  EXPECT_TRUE(sound.calls[0].noStop);
  EXPECT_TRUE(sound.calls[1].noStop);
  // Both requests reach the port, but the second carries noStop while cue3 is still playing, so
  // only the first one starts.
  EXPECT_EQ(sound.started, (std::vector<std::string>{"cue3.wav"}));
}

TEST_F(LaunchCue, WithoutTheWaitFlagTheSecondCueCutsTheFirst) {
  ctx.sounds.wait = false;
  PlayBurstSound(ctx, 3);
  PlayBurstSound(ctx, 4);
  ASSERT_EQ(sound.calls.size(), 2u);
  EXPECT_FALSE(sound.calls[1].noStop);
  EXPECT_EQ(sound.started, (std::vector<std::string>{"cue3.wav", "cue4.wav"}));
}

TEST_F(LaunchCue, SwitchedOffTypeIsSilentAndNoPortIsNoCrash) {
  ctx.sounds.on[5] = false;
  PlayBurstSound(ctx, 5);
  EXPECT_TRUE(sound.calls.empty());
  ctx.sound = nullptr;
  PlayBurstSound(ctx, 6);
  // Types 0 and 10 lie just outside the cue range and must return quietly too.
  PlayBurstSound(ctx, 0);
  PlayBurstSound(ctx, 10);
}

TEST_F(LaunchCue, EveryTypePlaysItsOwnCueAtPhaseOneOnly) {
  test::FakeGlyphRaster raster;
  ctx.raster = &raster;
  random.fallback = 0;
  for (int type = 1; type <= 9; ++type) {
    // Clearing per type makes the count below cover phases 1 and 2 of this type only.
    sound.calls.clear();
    RunBurst(ctx, type, 1, 1, 100, 100, "");
    RunBurst(ctx, type, 2, 1, 100, 100, "");
    ASSERT_EQ(sound.calls.size(), 1u) << "type " << type;
    EXPECT_EQ(sound.calls[0].path, "cue" + std::to_string(type) + ".wav");
  }
}

TEST(EditorScaling, SixFortyOnThreeTwentyHalvesEveryPoint) {
  BurstContext ctx;
  ctx.variant = EngineVariant::Editor;
  // Scales are whole percentages: 320 * 100 / 640 is 50, so 101 maps to 5050 / 100, cut to 50.
  ctx.scaleX = 320 * 100 / 640;
  ctx.scaleY = 240 * 100 / 480;
  ASSERT_EQ(ctx.scaleX, 50);
  ASSERT_EQ(ctx.scaleY, 50);
  EXPECT_EQ(ctx.mapX(101), 50);
  EXPECT_EQ(ctx.mapY(51), 25);
  EXPECT_EQ(ctx.mapX(-101), -50);  // toward zero
}

TEST(EditorScaling, ProductDoesNotOverflowThirtyTwoBits) {
  BurstContext ctx;
  ctx.variant = EngineVariant::Editor;
  ctx.scaleX = 150;
  ctx.scaleY = 58;
  // The intermediate product is 4,500,000,000, too large for 32 bits, although the result fits.
  EXPECT_EQ(ctx.mapX(30'000'000), 45'000'000);
  EXPECT_EQ(ctx.mapY(1'800'000'000), 1'044'000'000);
  // A product beyond the range of a canvas coordinate stays far out instead of wrapping around.
  EXPECT_EQ(ctx.mapX(2'000'000'000), 1 << 30);
  // The scaled value would be -3,000,000,000, so it is held at the negative limit.
  EXPECT_EQ(ctx.mapX(-2'000'000'000), -(1 << 30));
}

// The variant is left at its default here, and the scales must then have no effect.
TEST(EditorScaling, ShowWindowDrawsUnscaled) {
  BurstContext ctx;
  ctx.scaleX = 50;
  ctx.scaleY = 50;
  EXPECT_EQ(ctx.mapX(101), 101);
  EXPECT_EQ(ctx.mapY(51), 51);
}

TEST(EditorScaling, RoutinesMapGlyphsAndBothLineEnds) {
  RecordingCanvas show, editor;
  ScriptedRandom random;
  BurstContext showCtx, editorCtx;
  showCtx.canvas = &show;
  showCtx.random = &random;
  // Copy first, then override: both contexts share the random source but draw on separate
  // canvases.
  editorCtx = showCtx;
  editorCtx.canvas = &editor;
  editorCtx.variant = EngineVariant::Editor;
  editorCtx.scaleX = 50;
  editorCtx.scaleY = 25;
  BurstFlash(showCtx, 1, 1, 401, 303);
  BurstFlash(editorCtx, 1, 1, 401, 303);
  BurstPeony(showCtx, 5, 1, 401, 303);
  BurstPeony(editorCtx, 5, 1, 401, 303);
  // The loop indexes both recordings by the same i, so unequal lengths must stop the test here.
  ASSERT_EQ(show.ops.size(), editor.ops.size());
  for (size_t i = 0; i < show.ops.size(); ++i) {
    const auto& s = show.ops[i];
    const auto& e = editor.ops[i];
    // Scaling applies to the finished coordinate, not to centre and offset apart: 401 + 3 gives
    // 404 * 50 / 100 = 202, whereas separate truncation would give 200 + 1 = 201.
    EXPECT_EQ(e.x, s.x * 50 / 100);
    EXPECT_EQ(e.y, s.y * 25 / 100);
    if (s.kind == test::CanvasOp::Line) {
      EXPECT_EQ(e.x1, s.x1 * 50 / 100);
      EXPECT_EQ(e.y1, s.y1 * 25 / 100);
    }
  }
}

}  // namespace
}  // namespace tv
