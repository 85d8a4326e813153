// The desk of show windows over the offscreen platform's three screens (desk-screens.json): a
// window per monitor, one timer for all, one close for all, the primary-only and spanning modes.
#include "ShowDesk.h"

#include "RasterCanvas.h"
#include "ShowTestSupport.h"
#include "ShowWindowTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace tv {
namespace {

using test::LitPixels;
using test::QuietSettings;

// The desk's show window on the screen of that name.
TfrmScreen* ShowOn(const ShowDesk& desk, const char* name) {
  for (TfrmScreen* w : desk.shows()) {
    const int i = w->plan().screen;
    if (i >= 0 && QGuiApplication::screens().at(i)->name() == QLatin1String(name)) return w;
  }
  return nullptr;
}

// Starts the desk with its windows active: `shows` gets one for each of the three monitors, `side`
// the one on "side".
void StartOnEveryMonitor(ShowDesk& desk, std::vector<TfrmScreen*>* shows, TfrmScreen** side) {
  desk.start();
  desk.activateAll();
  *shows = desk.shows();
  ASSERT_EQ(shows->size(), 3u);
  *side = ShowOn(desk, "side");
  ASSERT_NE(*side, nullptr);
}

ShowSettings Busy(int32_t monitors) {
  ShowSettings s = QuietSettings();
  s.RandFlag = true;
  s.RandSpeed = 1;
  s.RandColor = 7;
  s.display.Monitors = monitors;
  return s;
}

TEST(ShowDesk, AWindowPerMonitorAllTickedByOneTimer) {
  ShowDesk desk(Busy(0), "/s");
  desk.start();
  const QList<QScreen*> screens = QGuiApplication::screens();
  const std::vector<TfrmScreen*> shows = desk.shows();
  ASSERT_EQ(shows.size(), 3u);
  for (TfrmScreen* w : shows) {
    EXPECT_EQ(w->geometry(), screens.at(w->plan().screen)->geometry());
    EXPECT_TRUE(w->isVisible());
  }
  TfrmScreen* side = ShowOn(desk, "side");
  TfrmScreen* dense = ShowOn(desk, "dense");
  ASSERT_TRUE(side && dense && ShowOn(desk, "main"));
  EXPECT_EQ(side->canvas().image().size(), QSize(1280, 720)) << "each show plays on its own monitor's size";
  EXPECT_EQ(side->session().width(), 1280);
  EXPECT_EQ(dense->displayScale(), 2);
  EXPECT_EQ(dense->canvas().image().size(), QSize(1920, 1080));

  desk.activateAll();
  EXPECT_TRUE(desk.timerRunning());
  for (TfrmScreen* w : shows) {
    EXPECT_FALSE(w->timerRunning()) << "no timer of its own";
    EXPECT_TRUE(w->session().CloseLocked);
    EXPECT_FALSE(w->session().FrameStarted);
  }
  for (int k = 0; k < 5; ++k) desk.TimFireTimer();
  for (TfrmScreen* w : shows) {
    EXPECT_TRUE(w->session().FrameStarted);
    EXPECT_GT(LitPixels(w->canvas().image()), 0) << "random launches light every monitor";
  }
}

TEST(ShowDesk, AKeyOnAnyMonitorEndsEveryShowOnce) {
  ShowDesk desk(Busy(0), "/s");
  QSignalSpy finished(&desk, &ShowDesk::finished);
  std::vector<TfrmScreen*> shows;
  TfrmScreen* side = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartOnEveryMonitor(desk, &shows, &side));
  QTest::keyClick(side, Qt::Key_A);
  EXPECT_EQ(finished.count(), 0) << "a key before the first tick";
  EXPECT_FALSE(shows[0]->close()) << "a close from outside";
  desk.TimFireTimer();
  QTest::keyClick(side, Qt::Key_A);
  EXPECT_EQ(finished.count(), 1);
  for (TfrmScreen* w : shows) EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(desk.timerRunning());
}

// A password that is in use: refused the first time, given right the second.
class CountingGate : public PasswordGate {
 public:
  bool passwordInUse() override { return true; }
  bool verifyPassword() override { return ++asked > 1; }
  void setPointerVisible(bool) override {}
  int asked = 0;
};

TEST(ShowDesk, ThePasswordIsAskedOnceForEveryMonitorAndARefusalHoldsEveryShow) {
  ShowDesk desk(Busy(0), "/s");
  CountingGate gate;
  desk.setPasswordGate(&gate);
  QSignalSpy finished(&desk, &ShowDesk::finished);
  std::vector<TfrmScreen*> shows;
  TfrmScreen* side = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartOnEveryMonitor(desk, &shows, &side));
  desk.TimFireTimer();
  QTest::keyClick(side, Qt::Key_A);
  EXPECT_EQ(gate.asked, 1);
  EXPECT_EQ(finished.count(), 0) << "a refused password";
  for (TfrmScreen* w : shows) {
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->session().FrameStarted) << "input counts again from the next tick, on every monitor";
  }
  QTest::keyClick(shows[0], Qt::Key_A);
  EXPECT_EQ(gate.asked, 1) << "a key before the next tick is ignored";
  desk.TimFireTimer();
  QTest::mouseClick(side, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(gate.asked, 2);
  EXPECT_EQ(finished.count(), 1);
  for (TfrmScreen* w : shows) EXPECT_FALSE(w->isVisible()) << "the other windows close without asking again";
}

TEST(ShowDesk, ClickOnTheSecondMonitorBurstsAtThePointerThere) {
  ShowSettings s = QuietSettings();
  s.RandColor = 7;
  ShowDesk desk(s, "/s");
  desk.start();
  desk.activateAll();
  TfrmScreen* main = ShowOn(desk, "main");
  TfrmScreen* other = ShowOn(desk, "side");
  ASSERT_TRUE(main && other);
  QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(640, 360));
  for (int k = 0; k < 3; ++k) desk.TimFireTimer();
  EXPECT_EQ(LitPixels(main->canvas().image()), 0);
  const QImage& side = other->canvas().image();
  EXPECT_GT(LitPixels(side.copy(560, 280, 160, 160)), 0);
  EXPECT_EQ(LitPixels(side), LitPixels(side.copy(560, 280, 160, 160))) << "only at the pointer";
}

TEST(ShowDesk, PrimaryOnlyLeavesTheOthersBlackAndTheirInputEndsTheShow) {
  ShowDesk desk(Busy(2), "/s");
  QSignalSpy finished(&desk, &ShowDesk::finished);
  desk.start();
  desk.activateAll();
  ASSERT_EQ(desk.shows().size(), 1u);
  ASSERT_EQ(desk.plans().size(), 3u);
  EXPECT_EQ(desk.shows()[0]->geometry(), QGuiApplication::primaryScreen()->geometry());
  QWidget* black = desk.windowAt(1);
  ASSERT_NE(black, nullptr);
  EXPECT_TRUE(desk.plans()[1].black());
  EXPECT_TRUE(desk.plans()[2].black());
  EXPECT_EQ(black->geometry(), QGuiApplication::screens().at(desk.plans()[1].screen)->geometry());
  for (int k = 0; k < 10; ++k) desk.TimFireTimer();
  EXPECT_GT(LitPixels(desk.shows()[0]->grab().toImage()), 0);
  EXPECT_EQ(LitPixels(black->grab().toImage()), 0);
  QTest::mouseClick(black, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(finished.count(), 0) << "a left click in mouse play ends nothing";
  QTest::mouseClick(black, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(finished.count(), 1);
  EXPECT_FALSE(desk.shows()[0]->isVisible());
}

TEST(ShowDesk, AListThatCannotBeLoadedIsReportedOnceAndEveryShowPlaysRandom) {
  ShowSettings s = QuietSettings();
  s.FileFlag = true;
  s.FileName = "/nowhere/missing.fwl";
  ShowDesk desk(s, "/s");
  desk.start();
  int boxes = 0;
  QTimer closer;  // answers each box that comes up
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++boxes;
      box->accept();
    }
  });
  closer.start(50);
  desk.activateAll();
  EXPECT_EQ(boxes, 1);
  ASSERT_EQ(desk.shows().size(), 3u);
  for (TfrmScreen* w : desk.shows()) EXPECT_TRUE(w->session().settings().RandFlag);
  EXPECT_TRUE(desk.timerRunning());
}

TEST(ShowDesk, SpanningPlaysOneShowOverTheBoundingBox) {
  ShowSettings s = Busy(1);
  s.display.Scale = 1;
  ShowDesk desk(s, "/s");
  desk.start();
  ASSERT_EQ(desk.shows().size(), 1u);
  QRect box;
  for (const QScreen* sc : QGuiApplication::screens()) box = box.united(sc->geometry());
  EXPECT_EQ(desk.shows()[0]->geometry(), box);
  EXPECT_FALSE(desk.shows()[0]->isFullScreen());
}

}  // namespace
}  // namespace tv
