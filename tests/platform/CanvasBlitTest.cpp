// The display scale's blit and its coordinate maps, at whole and fractional device pixel ratios,
// and the enlarging copy of changed parts.
#include "CanvasBlit.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace tv {
namespace {

QImage Pattern(QSize size) {
  QImage img(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) img.setPixel(x, y, qRgb((x * 37) & 0xFF, (y * 53) & 0xFF, (x ^ y) & 0xFF));
  return img;
}

struct Ratio {
  int scale;
  double dpr;
};

class CanvasBlitAt : public ::testing::TestWithParam<Ratio> {};

// Every canvas pixel lands on exactly scale x scale device pixels, whatever the window's ratio.
TEST_P(CanvasBlitAt, EachCanvasPixelIsAnExactBlockOfDevicePixels) {
  const auto [s, dpr] = GetParam();
  const QImage canvas = Pattern({37, 23});
  QImage device(canvas.size() * s, QImage::Format_RGB32);
  device.fill(Qt::black);
  device.setDevicePixelRatio(dpr);
  QPainter p(&device);
  BlitCanvas(p, canvas, canvas.rect(), s, dpr);
  p.end();
  int wrong = 0;
  for (int y = 0; y < device.height(); ++y)
    for (int x = 0; x < device.width(); ++x) wrong += device.pixel(x, y) != canvas.pixel(x / s, y / s);
  EXPECT_EQ(wrong, 0);
}

// A part of the canvas is drawn where the whole would put it, and nothing else is touched.
TEST_P(CanvasBlitAt, APartLandsInPlaceAndItsWindowRectCoversIt) {
  const auto [s, dpr] = GetParam();
  const QImage canvas = Pattern({40, 30});
  const QRect part(7, 5, 11, 9);
  QImage device(canvas.size() * s, QImage::Format_RGB32);
  device.fill(Qt::black);
  device.setDevicePixelRatio(dpr);
  QPainter p(&device);
  BlitCanvas(p, canvas, part, s, dpr);
  p.end();
  const QRect devicePart(part.topLeft() * s, part.size() * s);
  const QRect window = WindowRectOf(part, s, dpr);  // device-independent
  const QRectF windowInDevice(window.x() * dpr, window.y() * dpr, window.width() * dpr, window.height() * dpr);
  EXPECT_TRUE(windowInDevice.contains(QRectF(devicePart))) << "the repaint covers the part";
  for (int y = 0; y < device.height(); ++y) {
    for (int x = 0; x < device.width(); ++x) {
      const QRgb expected = devicePart.contains(x, y) ? canvas.pixel(x / s, y / s) : qRgb(0, 0, 0);
      ASSERT_EQ(device.pixel(x, y), expected) << x << "," << y;
    }
  }
  const QRect back = CanvasRectOf(window, s, dpr);
  EXPECT_TRUE(back.contains(part));
  EXPECT_LE(back.width(), part.width() + 2);
  EXPECT_LE(back.height(), part.height() + 2);
}

// The pointer over any device pixel of a block names that block's canvas pixel.
TEST_P(CanvasBlitAt, PointerGivesTheCanvasPixelUnderIt) {
  const auto [s, dpr] = GetParam();
  for (int cx : {0, 1, 5, 99}) {
    for (int k = 0; k < s; ++k) {
      const double deviceX = cx * s + k + 0.5;
      const QPoint c = CanvasPointOf(QPointF(deviceX / dpr, deviceX / dpr), s, dpr);
      EXPECT_EQ(c, QPoint(cx, cx)) << "device pixel " << deviceX;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ratios, CanvasBlitAt,
                         ::testing::Values(Ratio{1, 1.0}, Ratio{2, 1.0}, Ratio{3, 1.0}, Ratio{4, 1.0}, Ratio{2, 2.0},
                                           Ratio{3, 2.0}, Ratio{2, 1.5}, Ratio{3, 1.25}),
                         [](const auto& info) {
                           return "Scale" + std::to_string(info.param.scale) + "Ratio" +
                                  std::to_string(static_cast<int>(info.param.dpr * 100));
                         });

TEST(CanvasBlit, EnlargedCanvasIsTheCanvasInBlocks) {
  const QImage canvas = Pattern({13, 7});
  const QImage big = EnlargedCanvas(canvas, 3);
  ASSERT_EQ(big.size(), QSize(39, 21));
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 39; ++x) ASSERT_EQ(big.pixel(x, y), canvas.pixel(x / 3, y / 3)) << x << "," << y;
}

// Only the part's blocks change, each exact, also where the target cuts the last blocks short
// (a side that the scale does not divide) and at scales the row expansion has no fixed case for.
TEST(CanvasBlit, EnlargeIntoWritesThePartsBlocksExactlyAndNothingElse) {
  struct Case {
    int scale;
    QSize target;
    QRect part;
  };
  const QImage canvas = Pattern({29, 17});
  for (const Case& c : {Case{1, {29, 17}, {3, 4, 10, 6}}, Case{2, {58, 34}, {0, 0, 29, 17}}, Case{2, {57, 33}, {20, 10, 9, 7}},
                        Case{3, {87, 51}, {5, 2, 1, 1}}, Case{3, {80, 50}, {25, 12, 10, 10}}, Case{5, {145, 85}, {7, 3, 12, 9}},
                        Case{2, {58, 34}, {-4, -3, 8, 6}}}) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " part " << c.part.x() << "," << c.part.y());
    QImage target(c.target, QImage::Format_RGB32);
    target.fill(qRgb(9, 8, 7));
    EnlargeInto(target, canvas, c.part, c.scale);
    const QRect inside = c.part & canvas.rect();
    int wrong = 0;
    for (int y = 0; y < target.height(); ++y) {
      for (int x = 0; x < target.width(); ++x) {
        const QPoint p(x / c.scale, y / c.scale);
        const QRgb expected = inside.contains(p) ? canvas.pixel(p) : qRgb(9, 8, 7);
        wrong += target.pixel(x, y) != expected;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The enlarger keeps the target equal to the canvas enlarged while writing only changed pixels
// and tells which tiles changed: a pixel changed outside the region stays unseen until its region
// comes, and a target whose canvas changed size or scale is enlarged whole.
TEST(CanvasBlit, AnEnlargerKeepsTheTargetTheCanvasEnlargedWritingOnlyWhatChanged) {
  QImage canvas = Pattern({31, 19});
  QImage target(canvas.size() * 3, QImage::Format_RGB32);
  target.fill(qRgb(9, 8, 7));
  CanvasEnlarger enlarger;
  enlarger.enlargeChanged(target, canvas, QRegion(2, 2, 3, 3), 3);
  EXPECT_EQ(target, EnlargedCanvas(canvas, 3)) << "the first call enlarges everything";

  target.setPixel(0, 0, qRgb(1, 1, 1));  // a mark on a block whose pixel does not change
  canvas.setPixel(10, 5, qRgb(255, 0, 0));
  canvas.setPixel(11, 5, qRgb(0, 255, 0));
  canvas.setPixel(30, 18, qRgb(0, 0, 255));  // the last pixel, outside the region
  const QRegion changed = enlarger.enlargeChanged(target, canvas, QRegion(0, 0, 16, 16) + QRegion(0, 16, 16, 3), 3);
  EXPECT_EQ(changed, QRegion(0, 0, 16, 16)) << "the tile with the changes, not the unchanged one below it";
  EXPECT_EQ(target.pixel(0, 0), qRgb(1, 1, 1)) << "an unchanged pixel's block is not written";
  target.setPixel(0, 0, EnlargedCanvas(canvas, 3).pixel(0, 0));
  QImage expected = EnlargedCanvas(canvas, 3);
  for (int y = 54; y < 57; ++y)
    for (int x = 90; x < 93; ++x) expected.setPixel(x, y, Pattern({31, 19}).pixel(30, 18));
  EXPECT_EQ(target, expected) << "the changed runs in the region, and nothing outside it";
  EXPECT_EQ(enlarger.enlargeChanged(target, canvas, QRegion(16, 16, 16, 16), 3), QRegion(16, 16, 15, 3))
      << "cut to the canvas";
  EXPECT_EQ(target, EnlargedCanvas(canvas, 3));
  EXPECT_TRUE(enlarger.enlargeChanged(target, canvas, QRegion(canvas.rect()), 3).isEmpty()) << "nothing changed since";

  QImage smaller = Pattern({20, 10});
  QImage target2(smaller.size() * 2, QImage::Format_RGB32);
  target2.fill(qRgb(9, 8, 7));
  EXPECT_EQ(enlarger.enlargeChanged(target2, smaller, QRegion(0, 0, 1, 1), 2), QRegion(smaller.rect()));
  EXPECT_EQ(target2, EnlargedCanvas(smaller, 2)) << "a canvas of another size or scale is enlarged whole";
}

// Given the canvas's changed runs, the enlarger copies them as they are, nothing else, and tells
// their tiles; a canvas of another size is enlarged whole, and a later comparing call, whose copy
// of the canvas the runs did not keep, starts anew.
TEST(CanvasBlit, AnEnlargerCopiesTheChangedRunsAsTheyAre) {
  QImage canvas = Pattern({40, 35});
  QImage target(canvas.size() * 2, QImage::Format_RGB32);
  target.fill(qRgb(9, 8, 7));
  CanvasEnlarger enlarger;
  EXPECT_EQ(enlarger.enlargeRuns(target, canvas, {}, 2), QRegion(canvas.rect())) << "the first call enlarges everything";
  EXPECT_EQ(target, EnlargedCanvas(canvas, 2));

  canvas.setPixel(3, 4, qRgb(255, 0, 0));
  canvas.setPixel(39, 34, qRgb(0, 255, 0));  // the last pixel
  canvas.setPixel(20, 20, qRgb(0, 0, 255));  // in no run: not copied
  target.setPixel(0, 0, qRgb(1, 1, 1));      // a mark in a run whose pixels did not change
  target.setPixel(70, 50, qRgb(1, 1, 1));    // a mark outside the runs
  const std::vector<PixelRun> runs = {{4, 0, 8}, {34, 32, 8}, {0, 0, 4}, {34, 36, 100}, {-1, 0, 5}, {99, 0, 5}};
  const QRegion changed = enlarger.enlargeRuns(target, canvas, runs, 2);
  static_assert(CanvasEnlarger::kRunTile == 8, "the tiles below are laid out for 8 pixels");
  EXPECT_EQ(changed, QRegion(0, 0, 8, 8) + QRegion(32, 32, 8, 3)) << "the runs' tiles, cut to the canvas";
  QImage expected = EnlargedCanvas(canvas, 2);
  for (int y = 40; y < 42; ++y)
    for (int x = 40; x < 42; ++x) expected.setPixel(x, y, Pattern({40, 35}).pixel(20, 20));
  expected.setPixel(70, 50, qRgb(1, 1, 1));
  EXPECT_EQ(target, expected) << "the runs copied, the mark in one overwritten, nothing outside them";

  EXPECT_EQ(enlarger.enlargeChanged(target, canvas, QRegion(0, 0, 5, 5), 2), QRegion(canvas.rect()))
      << "comparing after runs starts with the whole canvas";
  EXPECT_EQ(target, EnlargedCanvas(canvas, 2));

  QImage smaller = Pattern({17, 9});
  QImage target3(smaller.size() * 3, QImage::Format_RGB32);
  EXPECT_EQ(enlarger.enlargeRuns(target3, smaller, {{0, 0, 1}}, 3), QRegion(smaller.rect()));
  EXPECT_EQ(target3, EnlargedCanvas(smaller, 3)) << "a canvas of another size or scale is enlarged whole";
}

// The runs as a region, exactly their pixels cut to the canvas: neighbouring runs of a row are
// one span, and rows below each other with the same spans one band.
TEST(CanvasBlit, TheRegionOfRunsIsTheirPixelsInBands) {
  const std::vector<PixelRun> runs = {{-1, 0, 5},  {2, 0, 8},  {2, 8, 8},   {2, 24, 8}, {3, 0, 16},
                                      {3, 24, 8},  {4, 24, 8}, {6, 0, 8},   {7, 32, 100}, {99, 0, 5}};
  const QRegion region = RegionOfRuns(runs, QSize(40, 30));
  EXPECT_EQ(region, QRegion(0, 2, 16, 2) + QRegion(24, 2, 8, 3) + QRegion(0, 6, 8, 1) + QRegion(32, 7, 8, 1));
  EXPECT_EQ(region.rectCount(), 5) << "rows 2 and 3 are one band";
  EXPECT_TRUE(RegionOfRuns({}, QSize(40, 30)).isEmpty());
}

TEST(CanvasBlit, AnEnlargedRegionIsEachRectangleScaled) {
  const QRegion canvas = QRegion(1, 2, 5, 3) + QRegion(10, 2, 2, 3) + QRegion(0, 7, 20, 1);
  for (int s : {1, 2, 3}) {
    QRegion expected;
    for (const QRect& r : canvas) expected += QRect(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
    EXPECT_EQ(EnlargedRegion(canvas, s), expected) << "scale " << s;
  }
}

}  // namespace
}  // namespace tv
