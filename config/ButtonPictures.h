#pragma once
// The small pictures of the dialog's speed buttons, drawn in code: a swatch per colour code, a tiny
// firework per burst type, a speaker for the listen buttons. 16 x 16 pixels.
#include <QPixmap>

namespace tv {

inline constexpr int kPictureSize = 16;  // pixels

// Colour codes 0 (random: four colours) .. 9 (rainbow stripes); other codes give a grey swatch.
QPixmap ColorSwatchPicture(int colorCode);
// Burst types 1..9 on a night-sky background; other codes give an empty sky.
QPixmap FireworkPicture(int burstType);
QPixmap SpeakerPicture();
// The picture greyed and faded, for a toggle button that is up (its switch off).
QPixmap DimmedPicture(const QPixmap& picture);

}  // namespace tv
