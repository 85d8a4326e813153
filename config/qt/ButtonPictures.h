#pragma once
// The speed buttons' pictures (PixelPictures) as Qt pixmaps.
#include "PixelPictures.h"

#include <QPixmap>

namespace tv {

QPixmap ColorSwatchPicture(int colorCode);
QPixmap FireworkPicture(int burstType);
QPixmap SpeakerPicture();
// The picture greyed and faded, for a toggle button that is up (its switch off).
QPixmap DimmedPicture(const QPixmap& picture);

}  // namespace tv
