// The speed buttons' pictures as plain pixels (the Qt face's pixmaps are tested in ButtonPicturesTest).
#include "PixelPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv {
namespace {

uint32_t Alpha(uint32_t p) { return p >> 24; }

TEST(PixelPicturesTest, TypeButtonsShowLitSparksOnADarkSky) {
  for (int type = 1; type <= 9; ++type) {
    const PixelPicture pic = FireworkPixels(type);
    int bright = 0, sky = 0;
    for (uint32_t p : pic.argb) {
      const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      if (Alpha(p) == 255 && r + g + b > 300) ++bright;
      if (p == 0xFF080A28u) ++sky;
    }
    EXPECT_GE(bright, 8) << "type " << type << " shows no firework";
    EXPECT_GE(sky, 40) << "type " << type << " has no night sky around it";
  }
  EXPECT_NE(FireworkPixels(0), FireworkPixels(1));
}

TEST(PixelPicturesTest, OverBackgroundIsOpaqueAndKeepsOpaquePixels) {
  const PixelPicture speaker = SpeakerPixels();
  const PixelPicture laid = OverBackground(speaker, 0xA9C6EE);
  for (std::size_t i = 0; i < laid.argb.size(); ++i) {
    EXPECT_EQ(Alpha(laid.argb[i]), 255u) << i;
    if (Alpha(speaker.argb[i]) == 255) {
      EXPECT_EQ(laid.argb[i], speaker.argb[i]) << i;
    }
    if (Alpha(speaker.argb[i]) == 0) {
      EXPECT_EQ(laid.argb[i], 0xFFA9C6EEu) << i;
    }
  }
}

TEST(PixelPicturesTest, DimmedIsGreyAndFainter) {
  const PixelPicture bright = FireworkPixels(3), dim = DimmedPixels(bright);
  for (std::size_t i = 0; i < dim.argb.size(); ++i) {
    const uint32_t d = dim.argb[i];
    EXPECT_TRUE((d >> 16 & 0xFF) == (d >> 8 & 0xFF) && (d >> 8 & 0xFF) == (d & 0xFF)) << i;
    EXPECT_LE(Alpha(d), Alpha(bright.argb[i])) << i;
  }
}

TEST(PixelPicturesTest, UnknownColourCodesGiveAGreySwatch) {
  EXPECT_EQ(ColorSwatchPixels(12), ColorSwatchPixels(-1));
  const uint32_t centre = ColorSwatchPixels(12).at(8, 8);
  const int r = centre >> 16 & 0xFF, g = centre >> 8 & 0xFF, b = centre & 0xFF;
  EXPECT_EQ(r, g);
  EXPECT_LE(std::abs(r - b), 8) << "grey";
  EXPECT_NE(ColorSwatchPixels(12), ColorSwatchPixels(7));
}

}  // namespace
}  // namespace tv
