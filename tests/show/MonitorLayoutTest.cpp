// The layout rules: which windows cover which screens, their canvases and display scales.
#include "MonitorLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tv {

void PrintTo(const ShowWindowPlan& w, std::ostream* os) {
  *os << "{" << w.geometry.x() << "," << w.geometry.y() << " " << w.geometry.width() << "x" << w.geometry.height()
      << " canvas " << w.canvas.width() << "x" << w.canvas.height() << " scale " << w.scale << " screen " << w.screen
      << (w.fullScreen ? " full" : " spanning") << "}";
}

namespace {

ScreenInfo S(int x, int y, int w, int h, bool primary = false, double dpr = 1.0) { return {QRect(x, y, w, h), primary, dpr}; }

ShowWindowPlan Show(QRect g, QSize canvas, int scale, int screen) {
  ShowWindowPlan p;
  p.geometry = g;
  p.canvas = canvas;
  p.scale = scale;
  p.screen = screen;
  return p;
}
ShowWindowPlan Black(QRect g, int screen) {
  ShowWindowPlan p;
  p.geometry = g;
  p.screen = screen;
  return p;
}
ShowWindowPlan Spanning(QRect g, QSize canvas, int scale) {
  ShowWindowPlan p = Show(g, canvas, scale, -1);
  p.fullScreen = false;
  return p;
}

struct LayoutRow {
  const char* name;
  std::vector<ScreenInfo> screens;
  DisplaySettings display;
  std::vector<ShowWindowPlan> windows;
};

class Layout : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(Layout, PlansTheWindows) {
  const LayoutRow& r = GetParam();
  EXPECT_EQ(MonitorLayout(r.screens, r.display).windows(), r.windows);
}

const QRect kXga(0, 0, 1024, 768);
const QRect kLeft(0, 0, 1280, 720), kRight(1280, 0, 1920, 1080);

INSTANTIATE_TEST_SUITE_P(
    Rows, Layout,
    ::testing::Values(
        // One 1024 x 768 screen: every mode gives the one full-screen show it always had.
        LayoutRow{"XgaEachMonitor", {S(0, 0, 1024, 768, true)}, {0, 0}, {Show(kXga, {1024, 768}, 1, 0)}},
        LayoutRow{"XgaSpanning", {S(0, 0, 1024, 768, true)}, {1, 0}, {Show(kXga, {1024, 768}, 1, 0)}},
        LayoutRow{"XgaPrimaryOnly", {S(0, 0, 1024, 768, true)}, {2, 0}, {Show(kXga, {1024, 768}, 1, 0)}},
        LayoutRow{"EachMonitorOwnSize",
                  {S(0, 0, 1280, 720, true), S(1280, 0, 1920, 1080)},
                  {0, 0},
                  {Show(kLeft, {1280, 720}, 1, 0), Show(kRight, {1920, 1080}, 1, 1)}},
        LayoutRow{"PrimaryShowComesFirst",
                  {S(0, 0, 1280, 720), S(1280, 0, 1920, 1080, true), S(3200, 0, 800, 600)},
                  {0, 0},
                  {Show(kRight, {1920, 1080}, 1, 1), Show(kLeft, {1280, 720}, 1, 0),
                   Show(QRect(3200, 0, 800, 600), {800, 600}, 1, 2)}},
        LayoutRow{"SpanningBoundingBox",
                  {S(0, 0, 1280, 720, true), S(1280, 0, 1920, 1080)},
                  {1, 0},
                  {Spanning(QRect(0, 0, 3200, 1080), {3200, 1080}, 1)}},
        LayoutRow{"SpanningUnevenMonitors",
                  {S(0, 300, 1280, 720, true), S(1280, 0, 1920, 1080)},
                  {1, 0},
                  {Spanning(QRect(0, 0, 3200, 1080 + 0), {3200, 1080}, 1)}},
        LayoutRow{"SpanningTallBoxScalesAutomatically",
                  {S(0, 0, 1920, 1080, true), S(0, 1080, 1920, 1080)},
                  {1, 0},
                  {Spanning(QRect(0, 0, 1920, 2160), {960, 1080}, 2)}},
        LayoutRow{"PrimaryOnlyOthersBlack",
                  {S(0, 0, 1280, 720, true), S(1280, 0, 1920, 1080)},
                  {2, 0},
                  {Show(kLeft, {1280, 720}, 1, 0), Black(kRight, 1)}},
        LayoutRow{"PrimaryOnlyFollowsThePrimary",
                  {S(0, 0, 1280, 720), S(1280, 0, 1920, 1080, true)},
                  {2, 0},
                  {Show(kRight, {1920, 1080}, 1, 1), Black(kLeft, 0)}},
        LayoutRow{"NoPrimaryMeansTheFirst",
                  {S(0, 0, 1280, 720), S(1280, 0, 1920, 1080)},
                  {2, 0},
                  {Show(kLeft, {1280, 720}, 1, 0), Black(kRight, 1)}},
        LayoutRow{"MonitorsOutOfRangeIsEachMonitor",
                  {S(0, 0, 1280, 720, true), S(1280, 0, 1920, 1080)},
                  {7, 0},
                  {Show(kLeft, {1280, 720}, 1, 0), Show(kRight, {1920, 1080}, 1, 1)}},
        LayoutRow{"MirrorsAndEmptyScreensGetNoWindow",
                  {S(0, 0, 1280, 720, true), S(0, 0, 1280, 720), S(1280, 0, 0, 0), S(1280, 0, 1920, 1080)},
                  {0, 0},
                  {Show(kLeft, {1280, 720}, 1, 0), Show(kRight, {1920, 1080}, 1, 3)}},
        LayoutRow{"AutoScaleFourK", {S(0, 0, 3840, 2160, true)}, {0, 0}, {Show(QRect(0, 0, 3840, 2160), {1920, 1080}, 2, 0)}},
        LayoutRow{"AutoScaleFiveK", {S(0, 0, 5120, 2880, true)}, {0, 0}, {Show(QRect(0, 0, 5120, 2880), {2560, 1440}, 2, 0)}},
        LayoutRow{"AutoScaleEightK", {S(0, 0, 7680, 4320, true)}, {0, 0}, {Show(QRect(0, 0, 7680, 4320), {1920, 1080}, 4, 0)}},
        LayoutRow{"AutoScaleIsOneUpTo1080", {S(0, 0, 2560, 1079, true)}, {0, 0}, {Show(QRect(0, 0, 2560, 1079), {2560, 1079}, 1, 0)}},
        LayoutRow{"AutoScaleCountsPhysicalPixels",
                  {S(0, 0, 1920, 1080, true, 2.0)},
                  {0, 0},
                  {Show(QRect(0, 0, 1920, 1080), {1920, 1080}, 2, 0)}},
        LayoutRow{"AutoScaleTakesALargerPixelRatio",
                  {S(0, 0, 1280, 720, true, 3.0)},
                  {0, 0},
                  {Show(QRect(0, 0, 1280, 720), {1280, 720}, 3, 0)}},
        LayoutRow{"AutoScaleRoundsThePixelRatio",
                  {S(0, 0, 1280, 720, true, 1.5)},
                  {0, 0},
                  {Show(QRect(0, 0, 1280, 720), {960, 540}, 2, 0)}},
        LayoutRow{"FixedScaleDividesDown", {S(0, 0, 1024, 768, true)}, {0, 3}, {Show(kXga, {341, 256}, 3, 0)}},
        LayoutRow{"FixedScaleOneOnFourK", {S(0, 0, 3840, 2160, true)}, {0, 1}, {Show(QRect(0, 0, 3840, 2160), {3840, 2160}, 1, 0)}},
        LayoutRow{"ScaleOutOfRangeIsAutomatic", {S(0, 0, 3840, 2160, true)}, {0, 9}, {Show(QRect(0, 0, 3840, 2160), {1920, 1080}, 2, 0)}},
        LayoutRow{"ScaleKeepsOneCanvasPixel", {S(0, 0, 2, 3, true)}, {0, 4}, {Show(QRect(0, 0, 2, 3), {1, 1}, 2, 0)}},
        LayoutRow{"NoScreenNoWindow", {}, {0, 0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The offscreen platform with the screens of desk-screens.json, as the show sees them. The platform
// chooses which is primary and the order; the rules are checked whatever it chose.
TEST(LayoutOverScreens, OffscreenScreensGiveAShowPerMonitorScaledByItsDensity) {
  const std::vector<ScreenInfo> s = CurrentScreens();
  ASSERT_EQ(s.size(), 3u) << "desk-screens.json gives three screens";
  const QList<QScreen*> screens = QGuiApplication::screens();
  int primaries = 0, dense = -1;
  for (int i = 0; i < 3; ++i) {
    const QScreen* q = screens.at(i);
    EXPECT_EQ(s[static_cast<size_t>(i)].geometry, q->geometry());
    EXPECT_EQ(s[static_cast<size_t>(i)].primary, q == QGuiApplication::primaryScreen());
    primaries += s[static_cast<size_t>(i)].primary;
    if (q->name() == QStringLiteral("dense")) dense = i;
  }
  EXPECT_EQ(primaries, 1);
  ASSERT_GE(dense, 0);
  EXPECT_EQ(s[static_cast<size_t>(dense)].devicePixelRatio, 2.0);

  const std::vector<ShowWindowPlan> each = MonitorLayout(s, {0, 0}).windows();
  ASSERT_EQ(each.size(), 3u);
  EXPECT_EQ(each[0].geometry, QGuiApplication::primaryScreen()->geometry()) << "the primary's show first";
  for (const ShowWindowPlan& w : each) {
    const QScreen* q = screens.at(w.screen);
    EXPECT_EQ(w.geometry, q->geometry());
    if (q->name() == QStringLiteral("dense")) {
      EXPECT_EQ(w.scale, 2) << "3840 x 2160 device pixels";
      EXPECT_EQ(w.canvas, QSize(1920, 1080));
    } else {
      EXPECT_EQ(w.scale, 1);
      EXPECT_EQ(w.canvas, q->geometry().size());
    }
  }
  const std::vector<ShowWindowPlan> spanning = MonitorLayout(s, {1, 1}).windows();
  ASSERT_EQ(spanning.size(), 1u);
  const QRect box(0, 0, 2304 + 1920, 1080);
  EXPECT_EQ(spanning[0].geometry, box);
  EXPECT_EQ(spanning[0].canvas, box.size() * 2) << "the largest pixel ratio over the bounding box";
  const std::vector<ShowWindowPlan> primary = MonitorLayout(s, {2, 0}).windows();
  ASSERT_EQ(primary.size(), 3u);
  EXPECT_FALSE(primary[0].black());
  EXPECT_TRUE(primary[1].black());
  EXPECT_TRUE(primary[2].black());
}

}  // namespace
}  // namespace tv
