// The character bursts' raster: painted without antialiasing, so a character yields pure black.
#include "FontList.h"
#include "QtGlyphRaster.h"
#include "SjisText.h"

#include <gtest/gtest.h>

#include <QFontInfo>

namespace tv {
namespace {

QFont GothicFont() { return FontForName(Sjis("ＭＳ ゴシック"), kDefaultFontPixels); }

TEST(QtGlyphRaster, FullWidthLetterInTheGothicFaceIsPureBlackAndWhite) {
  const QFont font = GothicFont();
  if (QFontInfo(font).family() != QStringLiteral("IPAGothic")) GTEST_SKIP() << "IPA gothic face not installed";
  QtGlyphRaster raster(font);
  const QImage img = raster.rasterImage(Sjis("Ａ"));
  ASSERT_EQ(img.size(), QSize(16, 16));
  int blackPixels = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const QRgb p = img.pixel(x, y) & 0xFFFFFF;
      ASSERT_TRUE(p == 0 || p == 0xFFFFFF) << "grey pixel at " << x << "," << y;
      blackPixels += p == 0;
    }
  }
  // A 12 px letter A: two slanted strokes and a bar.
  EXPECT_GE(blackPixels, 15);
  EXPECT_LE(blackPixels, 80);

  const GlyphMask mask = raster.paint(Sjis("Ａ"));
  for (int i = 0; i < 16; ++i) {
    for (int j = 0; j < 16; ++j) EXPECT_EQ(mask.black(i, j), (img.pixel(i, j) & 0xFFFFFF) == 0) << i << "," << j;
  }
  EXPECT_EQ(raster.paint(Sjis("Ａ")), mask);
}

TEST(QtGlyphRaster, BlankTextsGiveNoDots) {
  QtGlyphRaster raster(GothicFont());
  EXPECT_EQ(raster.paint(""), GlyphMask{});
  EXPECT_EQ(raster.paint(" "), GlyphMask{});
  EXPECT_EQ(raster.paint(Sjis("　")), GlyphMask{});
}

TEST(QtGlyphRaster, OnlyTheSixteenPixelSquareOfALongTextCounts) {
  QtGlyphRaster raster(GothicFont());
  const GlyphMask one = raster.paint(Sjis("日"));
  const GlyphMask many = raster.paint(Sjis("日本語の文字列"));
  EXPECT_NE(one, GlyphMask{});
  // The first full-width character fills columns 0..11; the second starts at 12.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(many.column[static_cast<size_t>(i)], one.column[static_cast<size_t>(i)]) << i;
}

}  // namespace
}  // namespace tv
