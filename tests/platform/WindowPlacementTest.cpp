#include "WindowPlacement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tv {
namespace {

constexpr int32_t kHuge = 2147483647;

const std::vector<WindowRect> kOneScreen = {{0, 0, 1920, 1080}};
const std::vector<WindowRect> kTaskBarAtTop = {{0, 40, 1920, 1040}};
const std::vector<WindowRect> kSideBySide = {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
const std::vector<WindowRect> kUnequal = {{0, 0, 1920, 1080}, {1920, 0, 1280, 720}};  // a notch below the second
const std::vector<WindowRect> kLeftOfPrimary = {{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}};
const std::vector<WindowRect> kTiny = {{0, 0, 320, 240}};

struct PlacementRow {
  const char* name;
  WindowRect stored;
  std::vector<WindowRect> screens;
  bool resizable;
  WindowRect shown;
  friend void PrintTo(const PlacementRow& r, std::ostream* os) { *os << r.name; }
};

class WindowPlacement : public ::testing::TestWithParam<PlacementRow> {};

TEST_P(WindowPlacement, BringsWhatIsOffTheDesktopOntoTheNearestScreen) {
  const WindowRect got = PlaceOnScreens(GetParam().stored, GetParam().screens, GetParam().resizable);
  EXPECT_EQ(got, GetParam().shown) << got.left << "," << got.top << " " << got.width << "x" << got.height;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowPlacement,
    ::testing::Values(
        PlacementRow{"OnTheScreenStays", {100, 100, 500, 400}, kOneScreen, false, {100, 100, 500, 400}},
        PlacementRow{"ExactlyFillingTheScreenStays", {0, 0, 1920, 1080}, kOneScreen, true, {0, 0, 1920, 1080}},
        PlacementRow{"DialogAtTheLargestIntegers", {kHuge, kHuge, 500, 400}, kOneScreen, false, {1420, 680, 500, 400}},
        PlacementRow{"EditorOfTheLargestSize", {0, 0, kHuge, kHuge}, kOneScreen, true, {0, 0, 1920, 1080}},
        PlacementRow{"EditorOfTheLargestSizeAndPlace", {kHuge, kHuge, kHuge, kHuge}, kTaskBarAtTop, true,
                     {0, 40, 1920, 1040}},
        PlacementRow{"PartlyOverTheRightEdge", {1800, 100, 400, 300}, kOneScreen, false, {1520, 100, 400, 300}},
        PlacementRow{"UnderTheTaskBar", {10, 0, 400, 300}, kTaskBarAtTop, false, {10, 40, 400, 300}},
        PlacementRow{"OnAMonitorThatIsGone", {2500, 100, 400, 300}, kOneScreen, false, {1520, 100, 400, 300}},
        PlacementRow{"SpanningTwoMonitorsStays", {1800, 100, 400, 300}, kSideBySide, true, {1800, 100, 400, 300}},
        PlacementRow{"OnTheSecondMonitorStays", {3000, 400, 800, 600}, kSideBySide, true, {3000, 400, 800, 600}},
        PlacementRow{"WiderThanBothMonitorsIsSizedToTheOneItOverlapsMost", {100, 0, 5000, 600}, kSideBySide, true,
                     {1920, 0, 1920, 600}},
        PlacementRow{"IntoTheNotchGoesToTheScreenItOverlapsMost", {1900, 800, 400, 200}, kUnequal, false,
                     {1520, 800, 400, 200}},
        PlacementRow{"MostlyOnTheSecondGoesThere", {3100, 600, 400, 200}, kUnequal, false, {2800, 520, 400, 200}},
        PlacementRow{"FarLeftGoesToTheNearestScreen", {-5000, 100, 400, 300}, kLeftOfPrimary, false,
                     {-1280, 100, 400, 300}},
        PlacementRow{"JustBelowTheShorterGoesToIt", {-600, 1100, 400, 300}, kLeftOfPrimary, false,
                     {-600, 724, 400, 300}},
        PlacementRow{"FixedWindowLargerThanTheScreenKeepsItsCornerOnIt", {50, 50, 500, 400}, kTiny, false,
                     {0, 0, 500, 400}},
        PlacementRow{"ResizableWindowLargerThanTheScreenIsSized", {50, 50, 500, 400}, kTiny, true, {0, 0, 320, 240}},
        PlacementRow{"SizesBelowOneCountAsOne", {kHuge, -kHuge - 1, 0, -5}, kOneScreen, true, {1919, 0, 1, 1}},
        PlacementRow{"NoScreensLeavesItAsItIs", {kHuge, kHuge, 500, 400}, {}, false, {kHuge, kHuge, 500, 400}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv
