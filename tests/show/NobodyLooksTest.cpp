// Nothing burns when nobody looks, on a real X server: the show's frame timer sleeps and nothing is
// drawn while a full-screen window covers every show window, while the server's own screen saver
// blanks the screen, and in hack mode while the daemon's window is unmapped; the frame loop starts
// again as soon as the show can be seen.
#include "FScreen.h"
#include "HackScreen.h"
#include "HackWindow.h"
#include "RasterCanvas.h"
#include "ShowDesk.h"
#include "ShowTestSupport.h"
#include "SightWatch.h"

#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <memory>

namespace tv::test {
bool X11Server();
}  // namespace tv::test

namespace tv {
namespace {

#define REQUIRE_X11_SERVER() \
  if (!test::X11Server()) GTEST_SKIP() << "Xvfb is missing or did not start"

constexpr int kDeadlineMs = 10000;  // generous for a loaded machine; met at once when all is well
constexpr int kCoveredMs = 5000;

ShowSettings BusySettings() {
  ShowSettings s = test::QuietSettings();
  s.RandFlag = true;
  s.RandSpeed = 1;
  return s;
}

// Another client of the server: a window of its own over the whole screen (override-redirect, as
// a locker's), and the server's screen saver.
class OtherClient {
 public:
  OtherClient() : c_(xcb_connect(nullptr, nullptr)) {
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
  }
  ~OtherClient() { xcb_disconnect(c_); }
  bool ok() const { return !xcb_connection_has_error(c_); }
  xcb_window_t root() const { return screen_->root; }

  xcb_window_t window(int16_t x, int16_t y, uint16_t w, uint16_t h) {
    const xcb_window_t id = xcb_generate_id(c_);
    const uint32_t values[] = {screen_->black_pixel, 1};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, id, screen_->root, x, y, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_flush(c_);
    return id;
  }
  xcb_window_t coverScreen() { return window(0, 0, screen_->width_in_pixels, screen_->height_in_pixels); }
  void map(xcb_window_t w) { sync(xcb_map_window(c_, w)); }
  void unmap(xcb_window_t w) { sync(xcb_unmap_window(c_, w)); }
  void raise(xcb_window_t w) {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    sync(xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_STACK_MODE, &above));
  }
  void screenSaver(bool on) {
    sync(xcb_force_screen_saver(c_, on ? XCB_SCREEN_SAVER_ACTIVE : XCB_SCREEN_SAVER_RESET));
  }

 private:
  void sync(xcb_void_cookie_t) { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
  xcb_connection_t* c_;
  xcb_screen_t* screen_;
};

class NobodyLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_X11_SERVER();
    ASSERT_TRUE(other_.ok());
    desk_ = std::make_unique<ShowDesk>(BusySettings(), "/s");
    desk_->start();
    ASSERT_EQ(desk_->shows().size(), 1u);
    show_ = desk_->shows().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(show_));
    desk_->activateAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return show_->session().ListTicks > 5; }, kDeadlineMs)) << "the show runs";
  }

  // While hidden by `hide`: the timer sleeps, no tick runs and the canvas stays as it was; after
  // `show` the frame loop goes on.
  template <class Hide, class Show>
  void expectSleepWhile(Hide hide, Show show) {
    hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desk_->timerRunning(); }, kDeadlineMs)) << "the timer sleeps";
    EXPECT_TRUE(desk_->asleep());
    const int32_t ticks = show_->session().ListTicks;
    const QImage canvas = show_->canvas().image().copy();
    QTest::qWait(kCoveredMs);
    EXPECT_EQ(show_->session().ListTicks, ticks) << "no tick ran while nobody could see the show";
    EXPECT_TRUE(show_->canvas().image() == canvas) << "nothing was drawn";
    EXPECT_FALSE(desk_->timerRunning());

    show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk_->timerRunning(); }, kDeadlineMs)) << "the frame loop starts again";
    EXPECT_FALSE(desk_->asleep());
    EXPECT_TRUE(QTest::qWaitFor([&] { return show_->session().ListTicks > ticks + 3; }, kDeadlineMs));
  }

  void TearDown() override { desk_.reset(); }

  OtherClient other_;
  std::unique_ptr<ShowDesk> desk_;
  TfrmScreen* show_ = nullptr;
};

TEST_F(NobodyLooks, AShowCoveredByAFullScreenWindowDrawsNothingAndGoesOnAfterIt) {
  const xcb_window_t cover = other_.coverScreen();
  expectSleepWhile([&] { other_.map(cover); }, [&] { other_.unmap(cover); });
}

TEST_F(NobodyLooks, APartlyCoveredShowGoesOn) {
  const xcb_window_t half = other_.window(0, 0, 400, 600);
  other_.map(half);
  const int32_t ticks = show_->session().ListTicks;
  EXPECT_TRUE(QTest::qWaitFor([&] { return show_->session().ListTicks > ticks + 20; }, kDeadlineMs));
  EXPECT_TRUE(desk_->timerRunning());
  other_.unmap(half);
}

TEST_F(NobodyLooks, TheServersScreenSaverStopsTheShowUntilItEnds) {
  expectSleepWhile([&] { other_.screenSaver(true); }, [&] { other_.screenSaver(false); });
}

// Hack mode: the daemon's window unmapped (as a settings dialog hides its preview) or covered.
TEST(NobodyLooksHack, TheHackSleepsWhileItsWindowIsUnmappedOrCovered) {
  REQUIRE_X11_SERVER();
  OtherClient daemon;
  ASSERT_TRUE(daemon.ok());
  const xcb_window_t target = daemon.window(100, 100, 320, 240);
  daemon.map(target);
  std::string error;
  std::unique_ptr<HackWindow> window = OpenHackWindow(target, error);
  ASSERT_TRUE(window) << error;
  HackScreen screen(BusySettings(), std::move(window), false);
  screen.watchSight(OpenSightWatch(), target);
  screen.start();
  ASSERT_TRUE(screen.timerRunning());

  daemon.unmap(target);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.timerRunning(); }, kDeadlineMs)) << "unmapped: asleep";
  const int32_t ticks = screen.session().ListTicks;
  QTest::qWait(500);
  EXPECT_EQ(screen.session().ListTicks, ticks);
  daemon.map(target);
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen.timerRunning(); }, kDeadlineMs)) << "mapped again: awake";

  const xcb_window_t locker = daemon.coverScreen();
  daemon.map(locker);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.timerRunning(); }, kDeadlineMs)) << "covered: asleep";
  daemon.unmap(locker);
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen.timerRunning(); }, kDeadlineMs)) << "uncovered: awake";
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen.session().ListTicks > ticks + 3; }, kDeadlineMs));
}

// On the root window (xss-lock's notifier), a mapped window over the whole screen is a locker.
TEST(NobodyLooksHack, OnTheRootWindowAFullScreenWindowPutsTheHackToSleep) {
  REQUIRE_X11_SERVER();
  OtherClient locker;
  ASSERT_TRUE(locker.ok());
  std::string error;
  std::unique_ptr<HackWindow> window = OpenHackWindow(std::nullopt, error);
  ASSERT_TRUE(window) << error;
  HackScreen screen(BusySettings(), std::move(window), false);
  screen.watchSight(OpenSightWatch(), SightWatch::kRootWindow);
  screen.start();
  ASSERT_TRUE(screen.timerRunning());
  const xcb_window_t small = locker.window(0, 0, 200, 200);
  locker.map(small);
  QTest::qWait(200);
  EXPECT_TRUE(screen.timerRunning()) << "a small window hides nothing much";
  const xcb_window_t cover = locker.coverScreen();
  locker.map(cover);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.timerRunning(); }, kDeadlineMs));
  locker.unmap(cover);
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen.timerRunning(); }, kDeadlineMs));
  locker.unmap(small);
}

}  // namespace
}  // namespace tv
