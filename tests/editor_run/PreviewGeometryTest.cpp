// The preview's scale factors, glyph font size, pointer readout and size presets.
#include "PreviewGeometry.h"
#include "RowName.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

// The preview size is in pixels and preset is an index into ScreenSizes; the last three fields are
// the expected results, with the scale factors in percent.
struct ScaleCase {
  const char* name;
  int previewW, previewH, preset;
  int scaleX, scaleY, fontPoints;
};
class ScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTest, FactorsAndFontFollowThePreviewAndThePreset) {
  const ScaleCase& c = GetParam();
  // The screen size passed here matters only to the preset 0 case: 960 of 1920 and 540 of 1080
  // both give 50.
  const auto sizes = ScreenSizes(1920, 1080);
  const ScreenSize& p = sizes[static_cast<size_t>(c.preset)];
  // Percentages are cut, not rounded: 600 * 100 / 1024 is 58.6 and gives 58. For 5 of 1280 the cut
  // result would be 0, so the factor is held at 1, though the font size may still be 0.
  const PreviewScale s = ComputePreviewScale(c.previewW, c.previewH, p.width, p.height);
  EXPECT_EQ(s.scaleX, c.scaleX);
  EXPECT_EQ(s.scaleY, c.scaleY);
  EXPECT_EQ(s.fontPoints, c.fontPoints);
}

// The lambda's names become part of the test names, so GoogleTest needs them unique and free of
// blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Presets, ScaleTest,
    ::testing::Values(ScaleCase{"Half640", 320, 240, 1, 50, 50, 4},
                      ScaleCase{"Preview600x449On1024", 600, 449, 3, 58, 58, 7},
                      ScaleCase{"LargePreviewCapsTheFontAt10", 1600, 1200, 5, 125, 117, 10},
                      ScaleCase{"CurrentScreen", 960, 540, 0, 50, 50, 10},
                      ScaleCase{"TinyPreviewGivesFactorOneNotZero", 5, 5, 5, 1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// With a preset of 0 x 0 there is nothing to divide by.
TEST(PreviewScale, ANoSizePresetGivesFactorOne) {
  const PreviewScale s = ComputePreviewScale(400, 300, 0, 0);
  EXPECT_EQ(s.scaleX, 1);
  EXPECT_EQ(s.scaleY, 1);
}

TEST(PointerReadout, ShowsPresetPixels) {
  // Undoes the preview scaling: 100 * 100 / 50 = 200 and 60 * 100 / 50 = 120.
  EXPECT_EQ(PointerReadout(100, 60, 50, 50), "200 x 120");
  EXPECT_EQ(PointerReadout(0, 0, 58, 58), "0 x 0");
  EXPECT_EQ(PointerReadout(7, 7, 58, 58), "12 x 12");  // 700 div 58, truncated
  EXPECT_EQ(PointerReadout(3, 4, 0, 0), "300 x 400");  // a zero factor counts as 1
}

TEST(ScreenSizes, ItemsAndSizes) {
  const auto sizes = ScreenSizes(1366, 768);
  EXPECT_STREQ(sizes[0].itemUtf8, "現モニタサイズ");
  EXPECT_EQ(sizes[0].width, 1366);
  EXPECT_EQ(sizes[0].height, 768);
  EXPECT_STREQ(sizes[5].itemUtf8, "1280 x 1024");
  EXPECT_EQ(sizes[4].width, 1152);
  EXPECT_EQ(sizes[4].height, 864);
}

// Valid modes are 0 to 5; -1 and 6 lie just outside either end.
TEST(ScreenSizes, AStoredModeOutsideTheListFallsBackToTheCurrentScreen) {
  EXPECT_EQ(ScreenModeIndex(-1), 0);
  EXPECT_EQ(ScreenModeIndex(6), 0);
  EXPECT_EQ(ScreenModeIndex(5), 5);
  EXPECT_EQ(ScreenModeIndex(2), 2);
}

}  // namespace
}  // namespace tv
