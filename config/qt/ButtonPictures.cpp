#include "ButtonPictures.h"

#include <QImage>

namespace tv {
namespace {

QPixmap ToPixmap(const PixelPicture& pic) {
  QImage img(kPictureSize, kPictureSize, QImage::Format_ARGB32);
  for (int y = 0; y < kPictureSize; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < kPictureSize; ++x) row[x] = pic.at(x, y);
  }
  return QPixmap::fromImage(img);
}

PixelPicture FromPixmap(const QPixmap& pm) {
  const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
  PixelPicture pic;
  for (int y = 0; y < std::min(kPictureSize, img.height()); ++y)
    for (int x = 0; x < std::min(kPictureSize, img.width()); ++x)
      pic.argb[static_cast<std::size_t>(y * kPictureSize + x)] = img.pixel(x, y);
  return pic;
}

}  // namespace

QPixmap ColorSwatchPicture(int code) { return ToPixmap(ColorSwatchPixels(code)); }
QPixmap FireworkPicture(int type) { return ToPixmap(FireworkPixels(type)); }
QPixmap SpeakerPicture() { return ToPixmap(SpeakerPixels()); }
QPixmap DimmedPicture(const QPixmap& picture) { return ToPixmap(DimmedPixels(FromPixmap(picture))); }

}  // namespace tv
