// The export's colour conversion into 4:2:0 planes: studio-range BT.601 values of the pure
// colours, the chroma of a block as the mean of the pixels it covers, black padding, and a lit
// pixel anywhere in a black row changing only its own luma and its own block's chroma.
#include "YuvFrame.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tv::video {
namespace {

struct Planes {
  Planes(int w, int h)
      : width(w), height(h), y(static_cast<size_t>(w * h), 0xAA), cb(static_cast<size_t>(Cw() * Ch()), 0xAA),
        cr(static_cast<size_t>(Cw() * Ch()), 0xAA) {}
  int Cw() const { return (width + 1) / 2; }
  int Ch() const { return (height + 1) / 2; }
  Yuv420Planes view() { return {{y.data(), cb.data(), cr.data()}, {width, Cw(), Cw()}, width, height}; }
  int Y(int x, int r) const { return y[static_cast<size_t>(r * width + x)]; }
  int Cb(int x, int r) const { return cb[static_cast<size_t>(r * Cw() + x)]; }
  int Cr(int x, int r) const { return cr[static_cast<size_t>(r * Cw() + x)]; }
  int width, height;
  std::vector<uint8_t> y, cb, cr;
};

QImage Filled(QSize size, QRgb c) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

TEST(YuvFrame, PureColoursGetTheirStudioRangeValues) {
  struct Case {
    const char* name;
    QRgb rgb;
    Yuv expected;
  };
  for (const Case& c : {Case{"black", qRgb(0, 0, 0), {16, 128, 128}}, Case{"white", qRgb(255, 255, 255), {235, 128, 128}},
                        Case{"red", qRgb(255, 0, 0), {81, 90, 240}}, Case{"green", qRgb(0, 255, 0), {145, 54, 34}},
                        Case{"blue", qRgb(0, 0, 255), {41, 240, 110}}, Case{"grey", qRgb(128, 128, 128), {126, 128, 128}}}) {
    SCOPED_TRACE(c.name);
    const Yuv v = YuvOf(c.rgb);
    EXPECT_EQ(v.y, c.expected.y);
    EXPECT_EQ(v.cb, c.expected.cb);
    EXPECT_EQ(v.cr, c.expected.cr);
    // A whole frame of it, at an odd size, converts the same everywhere it covers.
    Planes p(10, 6);
    ConvertToYuv420(Filled({9, 5}, c.rgb), p.view());
    EXPECT_EQ(p.Y(3, 2), c.expected.y);
    EXPECT_EQ(p.Y(8, 4), c.expected.y) << "the last column and row";
    EXPECT_EQ(p.Cb(4, 2), c.expected.cb) << "a block the image covers in part";
    EXPECT_EQ(p.Cr(4, 2), c.expected.cr);
  }
}

TEST(YuvFrame, ABlocksChromaIsTheMeanOfThePixelsItCoversAndPaddingIsBlack) {
  QImage img = Filled({5, 3}, qRgb(0, 0, 0));
  img.setPixel(0, 0, qRgb(255, 0, 0));
  img.setPixel(1, 0, qRgb(255, 0, 0));
  img.setPixel(0, 1, qRgb(0, 0, 255));
  img.setPixel(1, 1, qRgb(0, 0, 255));
  img.setPixel(4, 2, qRgb(0, 255, 0));  // alone in its block: a corner of the image
  Planes p(6, 4);
  ConvertToYuv420(img, p.view());
  EXPECT_NEAR(p.Cb(0, 0), (90 + 240) / 2.0, 1);
  EXPECT_NEAR(p.Cr(0, 0), (240 + 110) / 2.0, 1);
  EXPECT_EQ(p.Y(1, 0), 81);
  EXPECT_EQ(p.Y(1, 1), 41);
  EXPECT_EQ(p.Cb(2, 1), 54) << "green alone";
  EXPECT_EQ(p.Cr(2, 1), 34);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(p.Y(5, r), 16) << "padding column, row " << r;
  for (int x = 0; x < 6; ++x) EXPECT_EQ(p.Y(x, 3), 16) << "padding row, column " << x;
}

// Black runs take a short way; whichever part of a run the lit pixel is in, the result is the
// same as for that pixel alone.
TEST(YuvFrame, ALitPixelInABlackFrameChangesOnlyItsLumaAndItsBlocksChroma) {
  const QRgb lit = qRgb(200, 30, 90);
  const Yuv v = YuvOf(lit);
  for (int x = 0; x < 40; ++x) {
    for (int y : {0, 1, 6}) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      QImage img = Filled({40, 7}, qRgb(0, 0, 0));
      img.setPixel(x, y, lit);
      Planes p(40, 8);
      ConvertToYuv420(img, p.view());
      int wrong = 0;
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 40; ++c) wrong += p.Y(c, r) != (c == x && r == y ? v.y : 16);
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 20; ++c) {
          const bool own = c == x / 2 && r == y / 2;
          // The lit pixel shares its block with black ones (of the image, or padding below the last row).
          const int n = y == 6 ? 2 : 4;
          const int cb = own ? 128 + (v.cb - 128) / n : 128, cr = own ? 128 + (v.cr - 128) / n : 128;
          wrong += std::abs(p.Cb(c, r) - cb) > 1 || std::abs(p.Cr(c, r) - cr) > 1;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// A frame large enough to be converted in bands side by side: every luma value is its pixel's,
// every chroma value its block's mean, and nothing is written past the planes, for an even and an
// odd number of rows (H.264's padded side and VP9's odd one).
TEST(YuvFrame, ALargeFrameConvertsInBandsEveryRowInPlaceAndNothingBeyond) {
  for (const QSize planes : {QSize(1502, 1402), QSize(1501, 1401)}) {
    SCOPED_TRACE(testing::Message() << planes.width() << "x" << planes.height());
    QImage img(1501, 1401, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 0));
    uint32_t seed = 12345;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); x += 1 + static_cast<int>((seed >> 16) % 7)) {
        seed = seed * 1103515245u + 12345u;
        img.setPixel(x, y, 0xff000000u | (seed >> 8));
      }
    }
    constexpr size_t kGuard = 4096;
    Planes p(planes.width(), planes.height());
    for (auto* plane : {&p.y, &p.cb, &p.cr}) plane->resize(plane->size() + kGuard, 0xAA);
    ConvertToYuv420(img, p.view());
    int64_t wrongLuma = 0, wrongChroma = 0;
    for (int y = 0; y < planes.height(); ++y) {
      for (int x = 0; x < planes.width(); ++x) {
        const bool inside = x < img.width() && y < img.height();
        wrongLuma += p.Y(x, y) != (inside ? YuvOf(img.pixel(x, y)).y : 16);
      }
    }
    for (int r = 0; r < p.Ch(); ++r) {
      for (int c = 0; c < p.Cw(); ++c) {
        double cb = 0, cr = 0;
        int n = 0;
        for (int y = 2 * r; y < std::min(2 * r + 2, img.height()); ++y) {
          for (int x = 2 * c; x < std::min(2 * c + 2, img.width()); ++x) {
            cb += YuvOf(img.pixel(x, y)).cb;
            cr += YuvOf(img.pixel(x, y)).cr;
            ++n;
          }
        }
        wrongChroma += std::abs(p.Cb(c, r) - cb / n) > 1.5 || std::abs(p.Cr(c, r) - cr / n) > 1.5;
      }
    }
    EXPECT_EQ(wrongLuma, 0);
    EXPECT_EQ(wrongChroma, 0);
    for (const auto* plane : {&p.y, &p.cb, &p.cr}) {
      EXPECT_TRUE(std::all_of(plane->end() - kGuard, plane->end(), [](uint8_t v) { return v == 0xAA; }))
          << "written past a plane";
    }
  }
}

}  // namespace
}  // namespace tv::video
