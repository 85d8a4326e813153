// The show window on the offscreen platform: its properties, activation, close rules and painting.
#include "FScreen.h"

#include "BurstSlots.h"
#include "FontList.h"
#include "MtRandom.h"
#include "RasterCanvas.h"
#include "Settings.h"
#include "ShowTestSupport.h"
#include "ShowWindowTestSupport.h"
#include "SjisText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace tv {
namespace {

using test::OnScreen;
using test::QuietSettings;
using test::Settle;
using test::StartByHand;

// A window closed with WA_DeleteOnClose goes at the next deferred-delete pass.
bool ClosedAndDestroyed(QSignalSpy& destroyed) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return destroyed.count() == 1;
}

TEST(ScreenWindow, IsFramelessTopmostToolWindowCoveringTheScreen) {
  TfrmScreen w(QuietSettings(), "/s");
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Velyraスクリーンセーバー２"));
  const Qt::WindowFlags f = w.windowFlags();
  EXPECT_TRUE(f.testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(f.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Tool) << "no task-bar entry";
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  EXPECT_EQ(w.size(), screen);
  EXPECT_EQ(w.canvas().image().size(), screen);
  EXPECT_EQ(w.session().width(), screen.width());
  EXPECT_EQ(w.session().height(), screen.height());
  EXPECT_FALSE(w.timerRunning()) << "the frame timer waits for the activation";
}

TEST(ScreenWindow, GlyphFontIsTheChosenListEntry) {
  ShowSettings s = QuietSettings();
  TfrmScreen w(s, "/s");
  ASSERT_FALSE(w.fontNames().empty());
  EXPECT_EQ(w.fontNames()[static_cast<size_t>(w.fontIndex())], s.Font) << "the default face is listed";
  s.Font = "no such face at all";
  TfrmScreen other(s, "/s");
  EXPECT_EQ(other.fontIndex(), 0);
}

TEST(ScreenWindow, ActivationRunsOnceLocksCloseAndHidesPointerInPlainMode) {
  ShowSettings s = QuietSettings();
  s.MouseFlag = false;
  TfrmScreen w(s, "/S");
  w.FormActivate();
  EXPECT_TRUE(w.timerRunning());
  EXPECT_TRUE(w.session().CloseLocked);
  EXPECT_EQ(w.cursor().shape(), Qt::BlankCursor);
  w.TimFireTimer();
  ASSERT_TRUE(w.session().FrameStarted);
  w.FormActivate();  // becoming active again repeats nothing
  EXPECT_TRUE(w.session().FrameStarted);
}

TEST(ScreenWindow, OutsideCloseIsRefusedAndKeyAfterTickCloses) {
  auto* w = new TfrmScreen(QuietSettings(), "/s");
  w->setAttribute(Qt::WA_DeleteOnClose);
  QSignalSpy destroyed(w, &QObject::destroyed);
  w->show();
  w->FormActivate();
  EXPECT_FALSE(w->close()) << "a close from outside while the show runs";
  EXPECT_TRUE(w->isVisible());
  QTest::keyClick(w, Qt::Key_Shift);
  EXPECT_TRUE(w->isVisible()) << "a key before the first tick";
  w->TimFireTimer();
  QTest::keyClick(w, Qt::Key_Shift);
  EXPECT_TRUE(ClosedAndDestroyed(destroyed));
}

TEST(ScreenWindow, RightClickClosesBeforeTheFirstTick) {
  auto* w = new TfrmScreen(QuietSettings(), "/s");
  w->setAttribute(Qt::WA_DeleteOnClose);
  QSignalSpy destroyed(w, &QObject::destroyed);
  w->show();
  w->FormActivate();
  QTest::mouseClick(w, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_TRUE(ClosedAndDestroyed(destroyed));
}

TEST(ScreenWindow, LeftClickLaunchesAtThePointerAndPaintsFromTheCanvas) {
  ShowSettings s = QuietSettings();
  s.RandColor = 7;
  TfrmScreen w(s, "/s");
  w.show();
  w.FormActivate();
  int launched = 0;
  w.session().onLaunch = [&](int i) {
    ++launched;
    TBurstSlots& t = w.session().burstSlots();
    EXPECT_EQ(t.X[static_cast<size_t>(i)], 300);
    EXPECT_EQ(t.Y[static_cast<size_t>(i)], 200);
    t.BurstType[static_cast<size_t>(i)] = 3;  // a peony, whose first frames are dots near the pointer
  };
  QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(300, 200));
  EXPECT_EQ(launched, 1);
  for (int k = 0; k < 3; ++k) w.TimFireTimer();
  const QImage& canvas = w.canvas().image();
  int lit = 0;
  for (int y = 150; y < 250; ++y)
    for (int x = 250; x < 350; ++x) lit += (canvas.pixel(x, y) & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 0) << "the burst drew on the canvas";
  const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), canvas.size());
  EXPECT_TRUE(shown == canvas) << "the window shows its canvas image";
}

// Every region the window is asked to paint, and the area painted (rectangle by rectangle).
class PaintLog : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      const QRegion& r = static_cast<QPaintEvent*>(e)->region();
      painted += r;
      for (const QRect& rect : r) area += int64_t{rect.width()} * rect.height();
    }
    return false;
  }
  void clear() {
    painted = QRegion();
    area = 0;
  }
  QRegion painted;
  int64_t area = 0;
};

int64_t Area(const QRegion& r) {
  int64_t a = 0;
  for (const QRect& rect : r) a += int64_t{rect.width()} * rect.height();
  return a;
}

TEST(ScreenWindow, TickRepaintsOnlyTheTilesItDrewOn) {
  TfrmScreen w(QuietSettings(), "/s");
  StartByHand(w);
  const QSize size = w.canvas().image().size();
  ASSERT_GE(size.width(), 400);
  ASSERT_GE(size.height(), 300);
  // The same two peonies in opposite corners on the window and on a canvas of our own: the drawing
  // is the same, so our canvas says which tiles each tick must repaint.
  RasterCanvas mirror(size, ShowCanvasFont());
  MtRandom random(1);
  BurstContext ctx;
  ctx.canvas = &mirror;
  ctx.random = &random;
  TBurstSlots mirrorSlots(ctx);
  mirrorSlots.ResetSlots();
  (void)mirror.takeDirtyRegion();
  for (TBurstSlots* t : {&w.session().burstSlots(), &mirrorSlots}) {
    for (const QPoint origin : {QPoint(60, 60), QPoint(size.width() - 60, size.height() - 60)}) {
      const auto i = static_cast<size_t>(t->ClaimFreeSlot());
      t->BurstType[i] = 3;
      t->Color[i] = 1;
      t->X[i] = origin.x();
      t->Y[i] = origin.y();
    }
  }
  PaintLog log;
  w.installEventFilter(&log);
  for (int tick = 1; tick <= 12; ++tick) {
    log.clear();
    w.TimFireTimer();
    Settle();
    mirrorSlots.AdvanceBursts();
    const QRegion want = mirror.takeDirtyRegion();
    ASSERT_FALSE(want.isEmpty());
    EXPECT_TRUE((log.painted ^ want).isEmpty())
        << "tick " << tick << ": painted " << log.painted.rectCount() << " rectangles over "
        << log.painted.boundingRect().width() << "x" << log.painted.boundingRect().height();
    EXPECT_EQ(log.area, Area(want)) << "tick " << tick << ": each tile painted once";
    // The two bursts' common bounding box would be nearly the whole window.
    EXPECT_LT(log.area * 10, int64_t{size.width()} * size.height()) << "tick " << tick;
  }
  w.removeEventFilter(&log);
  EXPECT_TRUE(OnScreen(w) == w.canvas().image());
}

TEST(ScreenWindow, ScreenMatchesTheCanvasAfterManyTicksOfABusyShow) {
  ShowSettings s = QuietSettings();
  s.RandFlag = true;
  s.RandSpeed = 1;  // a launch every tick, of every type
  s.TextFlag = true;
  s.TextTime = 5;
  TfrmScreen w(s, "/s");
  StartByHand(w);
  int64_t litSeen = 0;
  for (int tick = 0; tick < 300; ++tick) {
    w.TimFireTimer();
    if (tick % 3 == 0) Settle();  // updates of several ticks may come together
    if (tick == 150) {
      const QImage& c = w.canvas().image();
      for (int y = 0; y < c.height(); y += 4)
        for (int x = 0; x < c.width(); x += 4) litSeen += (c.pixel(x, y) & 0xFFFFFF) != 0;
    }
  }
  Settle();
  EXPECT_GT(litSeen, 200) << "the show was busy";
  const QImage shown = OnScreen(w);
  ASSERT_EQ(shown.size(), w.canvas().image().size());
  EXPECT_TRUE(shown == w.canvas().image()) << "the window shows exactly its canvas";
  // The grab is the window's own pixels: a change to the canvas that nobody marked stays unseen.
  const_cast<QImage&>(w.canvas().image()).setPixel(5, 5, qRgb(1, 2, 3));
  w.update(QRect(0, 0, 1, 1));
  Settle();
  EXPECT_NE(OnScreen(w).pixel(5, 5), qRgb(1, 2, 3));
}

TEST(ScreenWindow, AtScaleTwoAClickBurstsAtHalfThePointerAndEveryCanvasPixelIsATwoByTwoBlock) {
  ShowSettings s = QuietSettings();
  s.RandColor = 9;
  s.display.Scale = 2;
  TfrmScreen w(s, "/s");
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  EXPECT_EQ(w.size(), screen) << "the window still covers the screen";
  EXPECT_EQ(w.canvas().image().size(), screen / 2);
  EXPECT_EQ(w.session().width(), screen.width() / 2);
  w.show();
  w.FormActivate();
  std::vector<QPoint> launches;
  w.session().onLaunch = [&](int i) {
    TBurstSlots& t = w.session().burstSlots();
    launches.emplace_back(t.X[static_cast<size_t>(i)], t.Y[static_cast<size_t>(i)]);
    t.BurstType[static_cast<size_t>(i)] = 2;  // a chrysanthemum: lines and dots
  };
  QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(301, 203));
  QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(120, 90));
  EXPECT_EQ(launches, (std::vector<QPoint>{{150, 101}, {60, 45}}));
  for (int k = 0; k < 12; ++k) w.TimFireTimer();
  const QImage& canvas = w.canvas().image();
  const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), screen);
  int lit = 0, wrong = 0;
  for (int y = 0; y < canvas.height() * 2; ++y) {
    for (int x = 0; x < canvas.width() * 2; ++x) {
      const QRgb c = canvas.pixel(x / 2, y / 2);
      lit += (c & 0xFFFFFF) != 0;
      wrong += shown.pixel(x, y) != c;
    }
  }
  EXPECT_GT(lit, 100) << "the bursts drew on the canvas";
  EXPECT_EQ(wrong, 0) << "the window shows the canvas enlarged, exact";
}

TEST(ScreenWindow, FailedListLoadShowsErrorBoxThenPlaysRandom) {
  ShowSettings s = QuietSettings();
  s.FileFlag = true;
  s.FileName = Sjis("存在しない.fwl");
  TfrmScreen w(s, "/s");
  w.show();
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer closer;  // answers the box; a box that never comes leaves text empty
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    text = box->text();
    icon = box->icon();
    box->accept();
  });
  closer.start(50);
  w.FormActivate();
  EXPECT_EQ(text, QStringLiteral("ファイルを開くのに失敗しました！\r\rランダム再生を行います。"));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_TRUE(w.session().settings().RandFlag);
  EXPECT_TRUE(w.timerRunning());
}

}  // namespace
}  // namespace tv
