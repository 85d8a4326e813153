// The show window on a real X server: unscaled, its ticks reach the screen straight from the
// canvas's memory shared with the server, and what the server shows is exactly the canvas, also
// after the window was covered and uncovered and after somebody kept a copy of the canvas image.
// Scaled, the server enlarges the canvas from shared memory, or the changed pixels are enlarged
// into shared memory on our side, and either way the server shows exactly the canvas enlarged,
// also after the window was covered, uncovered and resized. On a server without
// shared memory the same holds through the toolkit.
#include "FScreen.h"

#include "RasterCanvas.h"
#include "EnlargedPixels.h"
#include "ShowTestSupport.h"
#include "ShowWindowTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace tv::test {
bool X11Server();
bool X11SharedMemory();
}  // namespace tv::test

namespace tv {
namespace {

using test::LitPixels;
using test::OnScreen;
using test::PixelsNotEnlarged;
using test::QuietSettings;
using test::Settle;
using test::StartByHand;

#define REQUIRE_X11_SERVER() \
  if (!test::X11Server()) GTEST_SKIP() << "Xvfb is missing or did not start"

// A busy show: a launch every tick, of every type, and the banner.
ShowSettings BusySettings() {
  ShowSettings s = QuietSettings();
  s.RandFlag = true;
  s.RandSpeed = 1;
  s.TextFlag = true;
  s.TextTime = 5;
  return s;
}

void Ticks(TfrmScreen& w, int n) {
  for (int k = 0; k < n; ++k) {
    w.TimFireTimer();
    if (k % 4 == 0) Settle();
  }
  Settle();
}

// Counts the paints of a part of the window, which is what a tick painted through the toolkit
// asks for. The window is painted whole when it is exposed, resized or its activation changes,
// which a loaded machine may deliver late, in the middle of the ticks.
class TickPaintCounter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (static_cast<QPaintEvent*>(e)->region() != QRegion(widget->rect())) ++paints;
    return false;
  }
  int paints = 0;
};

// 200 ticks of a busy show: presented directly where the server shares memory with us, and then
// without a single toolkit paint of a tick; else painted through the toolkit.
void BusyTicksPaintAsTheyArePresented(TfrmScreen& w) {
  TickPaintCounter counter;
  w.installEventFilter(&counter);
  Ticks(w, 200);
  w.removeEventFilter(&counter);
  ASSERT_EQ(w.presentsDirectly(), test::X11SharedMemory()) << "MIT-SHM on a local Xvfb";
  if (w.presentsDirectly()) {
    EXPECT_EQ(counter.paints, 0) << "the ticks went past the toolkit's backing store";
  } else {
    EXPECT_GT(counter.paints, 0) << "the ticks were painted through the toolkit";
  }
}

TEST(DirectPresenting, TheServerShowsExactlyTheCanvasAfterABusyShowAndTheToolkitPaintsNothing) {
  REQUIRE_X11_SERVER();
  TfrmScreen w(BusySettings(), "/s");
  StartByHand(w);
  BusyTicksPaintAsTheyArePresented(w);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_GT(LitPixels(w.canvas().image()), 2000) << "the show was busy";
  const QImage shown = OnScreen(w);
  ASSERT_EQ(shown.size(), w.canvas().image().size());
  EXPECT_TRUE(shown == w.canvas().image()) << "the window shows exactly its canvas";
  // The grab is the server's pixels: a change to the canvas stays unseen until it is sent.
  const_cast<QImage&>(w.canvas().image()).setPixel(5, 5, qRgb(1, 2, 3));
  EXPECT_NE(OnScreen(w).pixel(5, 5), qRgb(1, 2, 3));
}

TEST(DirectPresenting, AnUncoveredWindowShowsTheCanvasOfNowNotThePaintingOfItsFirstFrame) {
  REQUIRE_X11_SERVER();
  TfrmScreen w(BusySettings(), "/s");
  StartByHand(w);
  Ticks(w, 60);
  ASSERT_EQ(w.presentsDirectly(), test::X11SharedMemory());
  QWidget cover;
  cover.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  cover.setGeometry(w.geometry());
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  Settle();
  cover.hide();
  // The server asks the show window to draw what the cover hid; a loaded machine may take a while.
  EXPECT_TRUE(QTest::qWaitFor([&] { return OnScreen(w) == w.canvas().image(); }, 5000))
      << "the exposed window shows the canvas as it is now";
  Ticks(w, 20);
  EXPECT_TRUE(OnScreen(w) == w.canvas().image()) << "and the ticks after it";
}

TEST(DirectPresenting, AKeptCopyOfTheCanvasImageKeepsItsPixelsWhileTheShowGoesOn) {
  REQUIRE_X11_SERVER();
  TfrmScreen w(BusySettings(), "/s");
  StartByHand(w);
  Ticks(w, 40);
  ASSERT_EQ(w.presentsDirectly(), test::X11SharedMemory());
  const QImage kept = w.canvas().image();  // shares the canvas's memory until the canvas is drawn on
  const QImage expected = kept.copy();
  Ticks(w, 40);
  EXPECT_TRUE(kept == expected) << "the copy is not drawn on by the show";
  EXPECT_FALSE(w.canvas().image() == expected) << "the show went on";
  ASSERT_EQ(w.presentsDirectly(), test::X11SharedMemory());
  EXPECT_TRUE(OnScreen(w) == w.canvas().image());
}

// Each scale both ways: the server enlarging the canvas (where it offers that, as Xvfb does) and
// the enlarged frame written on our side.
using Enlarging = tv::ScaledPresenting;  // the fixture below takes its name

struct ScaledCase {
  int scale;
  Enlarging how;
};

std::string CaseName(const ScaledCase& c) {
  return "Scale" + std::to_string(c.scale) + (c.how == Enlarging::Best ? "ByServer" : "OnOurSide");
}

void PrintTo(const ScaledCase& c, std::ostream* os) { *os << CaseName(c); }

class ScaledPresenting : public ::testing::TestWithParam<ScaledCase> {
 protected:
  static ShowSettings Settings() {
    ShowSettings s = BusySettings();
    s.display.Scale = GetParam().scale;
    return s;
  }
  // Started, its presenter enlarging where the case says.
  static void Start(TfrmScreen& w) {
    w.setScaledPresentingForTest(GetParam().how);
    StartByHand(w);
  }
  static void ExpectEnlargingWhereAsked(const TfrmScreen& w) {
    EXPECT_EQ(w.serverEnlarges(), w.presentsDirectly() && GetParam().how == Enlarging::Best)
        << "Xvfb offers shared pixmaps and scaling";
  }
  static bool ShowsEnlarged(TfrmScreen& w) {
    return PixelsNotEnlarged(OnScreen(w), w.canvas().image(), GetParam().scale) == 0;
  }
};

TEST_P(ScaledPresenting, TheServerShowsTheCanvasEnlargedExactlyAfterABusyShowAndTheToolkitPaintsNothing) {
  REQUIRE_X11_SERVER();
  const int s = GetParam().scale;
  TfrmScreen w(Settings(), "/s");
  Start(w);
  ASSERT_EQ(w.displayScale(), s);
  BusyTicksPaintAsTheyArePresented(w);
  if (::testing::Test::HasFatalFailure()) return;
  const QImage& canvas = w.canvas().image();
  EXPECT_GT(LitPixels(canvas), 500) << "the show was busy";
  const QImage shown = OnScreen(w);
  ASSERT_EQ(shown.size(), w.size());
  EXPECT_EQ(PixelsNotEnlarged(shown, canvas, s), 0);
  ExpectEnlargingWhereAsked(w);
  // The grab is the server's pixels: a change to the canvas stays unseen until it is sent.
  const_cast<QImage&>(canvas).setPixel(5, 5, qRgb(1, 2, 3));
  EXPECT_NE(OnScreen(w).pixel(5 * s, 5 * s), qRgb(1, 2, 3));
}

TEST_P(ScaledPresenting, AnUncoveredWindowShowsTheCanvasOfNowEnlarged) {
  REQUIRE_X11_SERVER();
  TfrmScreen w(Settings(), "/s");
  Start(w);
  Ticks(w, 60);
  ASSERT_EQ(w.presentsDirectly(), test::X11SharedMemory());
  QWidget cover;
  cover.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  cover.setGeometry(w.geometry().adjusted(30, 20, -50, -40));
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  Ticks(w, 20);  // drawn while covered
  cover.hide();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsEnlarged(w); }, 5000)) << "the exposed part shows the canvas as it is now";
  Ticks(w, 20);
  EXPECT_TRUE(ShowsEnlarged(w)) << "and the ticks after it";
}

TEST_P(ScaledPresenting, AResizedWindowShowsTheCanvasEnlargedAndBlackBeyondIt) {
  REQUIRE_X11_SERVER();
  TfrmScreen w(Settings(), "/s");
  Start(w);
  Ticks(w, 40);
  const QSize full = w.size();
  w.resize(full.width() / 2 + 7, full.height() / 2 + 5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return OnScreen(w).size() == w.size(); }, 5000));
  Ticks(w, 30);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsEnlarged(w); }, 5000)) << "smaller: the part of the canvas that fits";
  w.resize(full.width() + 31, full.height() + 17);  // larger than the canvas enlarged
  EXPECT_TRUE(QTest::qWaitFor([&] { return OnScreen(w).size() == w.size(); }, 5000));
  Ticks(w, 30);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsEnlarged(w); }, 5000)) << "larger: the canvas and black beyond it";
  EXPECT_EQ(w.presentsDirectly(), test::X11SharedMemory());
  ExpectEnlargingWhereAsked(w);
}

// The canvas drawn on while somebody holds a copy of its image moves to memory of its own: the
// server enlarges from there.
TEST_P(ScaledPresenting, AKeptCopyOfTheCanvasImageKeepsItsPixelsAndTheWindowShowsTheCanvasOfNow) {
  REQUIRE_X11_SERVER();
  TfrmScreen w(Settings(), "/s");
  Start(w);
  Ticks(w, 40);
  const QImage kept = w.canvas().image();
  const QImage expected = kept.copy();
  Ticks(w, 40);
  EXPECT_TRUE(kept == expected) << "the copy is not drawn on by the show";
  EXPECT_FALSE(w.canvas().image() == expected) << "the show went on";
  EXPECT_TRUE(ShowsEnlarged(w));
  ExpectEnlargingWhereAsked(w);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledPresenting,
                         ::testing::Values(ScaledCase{2, Enlarging::Best}, ScaledCase{2, Enlarging::OurSide},
                                           ScaledCase{3, Enlarging::Best}, ScaledCase{3, Enlarging::OurSide}),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace tv
