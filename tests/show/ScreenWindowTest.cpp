// The show window on the offscreen platform: its properties, activation, close rules and painting.
#include "FScreen.h"

#include "RasterCanvas.h"
#include "Settings.h"
#include "ShowTestSupport.h"
#include "SjisText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace tv {
namespace {

using test::QuietSettings;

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
