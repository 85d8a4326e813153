// The preview widget: scale on size changes and resizes, clearing, pointer events in preset pixels.
#include "EditorPreview.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tv {
namespace {

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

TEST(EditorPreview, Preset640OnA320PixelPreviewIsHalfScaleAndReadsPresetPixels) {
  EditorPreview p;
  p.show();
  p.resize(320, 240);
  p.setScreenMode(1);
  EXPECT_EQ(p.scaleX(), 50);
  EXPECT_EQ(p.scaleY(), 50);
  EXPECT_EQ(p.context().scaleX, 50);
  EXPECT_EQ(p.pointerText(), QStringLiteral("0 x 0"));

  QSignalSpy moved(&p, &EditorPreview::pointerMoved);
  SendMouse(&p, QEvent::MouseMove, QPoint(100, 30), Qt::NoButton, Qt::NoButton);
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved[0][0].toPoint(), QPoint(100, 30));
  EXPECT_EQ(moved[0][1].toPoint(), QPoint(200, 60));
  EXPECT_EQ(p.pointerText(), QStringLiteral("200 x 60"));
}

TEST(EditorPreview, OnlyTheLeftButtonIsReported) {
  EditorPreview p;
  p.show();
  p.resize(320, 240);
  p.setScreenMode(1);
  QSignalSpy down(&p, &EditorPreview::leftButtonDown);
  QSignalSpy up(&p, &EditorPreview::leftButtonUp);
  SendMouse(&p, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton, Qt::RightButton);
  SendMouse(&p, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(down.count(), 0);
  SendMouse(&p, QEvent::MouseButtonPress, QPoint(10, 20), Qt::LeftButton, Qt::LeftButton);
  SendMouse(&p, QEvent::MouseButtonRelease, QPoint(10, 20), Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(down.count(), 1);
  EXPECT_EQ(down[0][1].toPoint(), QPoint(20, 40));
  EXPECT_EQ(up.count(), 1);
}

TEST(EditorPreview, ALargePreviewCapsTheGlyphFontAtTenPoints) {
  EditorPreview p;
  p.show();
  p.resize(1600, 1200);
  p.setScreenMode(5);
  EXPECT_EQ(p.glyphPointSize(), 10);
  EXPECT_EQ(p.canvas().font().pointSize(), 10);
  p.resize(400, 300);  // (5 + 5) div 2
  EXPECT_EQ(p.glyphPointSize(), 5);
  EXPECT_EQ(p.canvas().font().pointSize(), 5);
}

TEST(EditorPreview, AResizeRescalesWithoutClearingButASizeChoiceClears) {
  EditorPreview p;
  p.show();
  p.resize(320, 240);
  p.setScreenMode(1);
  p.canvas().image().setPixel(5, 5, qRgb(255, 0, 0));
  p.resize(640, 480);
  EXPECT_EQ(p.scaleX(), 100);
  EXPECT_EQ(p.canvas().image().size(), QSize(640, 480));
  EXPECT_EQ(p.canvas().image().pixel(5, 5), qRgb(255, 0, 0));
  p.setScreenMode(2);
  EXPECT_EQ(p.scaleX(), 80);
  EXPECT_EQ(p.canvas().image().pixel(5, 5), qRgb(0, 0, 0));
}

TEST(EditorPreview, AModeOutsideTheListUsesTheCurrentScreen) {
  EditorPreview p;
  p.show();
  p.setCurrentScreenSize(QSize(1000, 500));
  p.resize(500, 250);
  p.setScreenMode(9);
  EXPECT_EQ(p.screenMode(), 0);
  EXPECT_EQ(p.scaleX(), 50);
  p.setCurrentScreenSize(QSize(2000, 1000));  // the screen changed while preset 0 is chosen
  EXPECT_EQ(p.scaleX(), 25);
}

TEST(EditorPreview, BurstsDrawScaledIntoThePreview) {
  EditorPreview p;
  p.show();
  p.resize(320, 240);
  p.setScreenMode(1);
  TBurstSlots& table = p.burstSlots();
  const int i = table.ClaimFreeSlot();
  ASSERT_GE(i, 0);
  table.BurstType[static_cast<size_t>(i)] = 3;  // peony
  table.Color[static_cast<size_t>(i)] = 1;
  table.X[static_cast<size_t>(i)] = 400;
  table.Y[static_cast<size_t>(i)] = 300;
  for (int t = 0; t < 10; ++t) table.AdvanceBursts();
  const QRect drawn = p.canvas().takeDirtyRegion().boundingRect();
  // Drawn around (200, 150) in the preview, not around the preset point.
  EXPECT_TRUE(drawn.contains(QPoint(200, 150)));
  EXPECT_LT(drawn.right(), 320);
  int red = 0;
  const QImage& img = p.canvas().image();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) red += qRed(img.pixel(x, y)) > 0 ? 1 : 0;
  EXPECT_GT(red, 0);
}

}  // namespace
}  // namespace tv
