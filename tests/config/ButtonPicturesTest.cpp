// The drawn pictures of the dialog's speed buttons.
#include "ButtonPictures.h"

#include "Colors.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tv {
namespace {

QRgb Centre(const QPixmap& pm) { return pm.toImage().pixel(pm.width() / 2, pm.height() / 2); }

TEST(ButtonPicturesTest, PlainSwatchesShowTheColourOfTheirCode) {
  for (int code = 1; code <= 8; ++code) {
    const Rgb want = Fade(ChannelsOf(code), 255);
    const QRgb got = Centre(ColorSwatchPicture(code));
    EXPECT_EQ(qRed(got), want.r) << code;
    EXPECT_EQ(qGreen(got), want.g) << code;
    EXPECT_EQ(qBlue(got), want.b) << code;
  }
}

TEST(ButtonPicturesTest, EveryButtonHasAPictureOfItsOwn) {
  std::vector<QImage> seen;
  auto expectNew = [&seen](const QPixmap& pm, const std::string& what) {
    ASSERT_EQ(pm.size(), QSize(kPictureSize, kPictureSize)) << what;
    const QImage img = pm.toImage();
    for (const QImage& other : seen) EXPECT_NE(img, other) << what << " looks like another picture";
    seen.push_back(img);
  };
  for (int code = 0; code <= 9; ++code) expectNew(ColorSwatchPicture(code), "colour " + std::to_string(code));
  for (int type = 1; type <= 9; ++type) expectNew(FireworkPicture(type), "type " + std::to_string(type));
  expectNew(SpeakerPicture(), "speaker");
}

TEST(ButtonPicturesTest, DimmedPictureIsGreyAndFainter) {
  const QImage bright = FireworkPicture(3).toImage();
  const QImage dim = DimmedPicture(FireworkPicture(3)).toImage().convertToFormat(QImage::Format_ARGB32);
  bool anyColour = false;
  for (int y = 0; y < dim.height(); ++y) {
    for (int x = 0; x < dim.width(); ++x) {
      const QRgb d = dim.pixel(x, y);
      EXPECT_TRUE(qRed(d) == qGreen(d) && qGreen(d) == qBlue(d)) << x << "," << y;
      EXPECT_LE(qAlpha(d), qAlpha(bright.pixel(x, y)));
      const QRgb b = bright.pixel(x, y);
      anyColour = anyColour || qRed(b) != qBlue(b);
    }
  }
  EXPECT_TRUE(anyColour) << "fixture: the bright picture has colour";
}

}  // namespace
}  // namespace tv
