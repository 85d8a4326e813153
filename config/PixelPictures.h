#pragma once
// The small pictures of the dialog's speed buttons as plain pixels, for both faces: a swatch per
// colour code, a tiny firework per burst type, a speaker for the listen buttons. 16 x 16 pixels,
// each 0xAARRGGBB with straight (not premultiplied) alpha, rows from the top.
#include <array>
#include <cstdint>

namespace tv {

inline constexpr int kPictureSize = 16;  // pixels

struct PixelPicture {
  std::array<uint32_t, kPictureSize * kPictureSize> argb{};  // transparent
  uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y * kPictureSize + x)]; }
  bool operator==(const PixelPicture&) const = default;
};

// Colour codes 0 (random: four colours) .. 9 (rainbow stripes); other codes give a grey swatch.
PixelPicture ColorSwatchPixels(int colorCode);
// Burst types 1..9 on a night-sky background; other codes give an empty sky.
PixelPicture FireworkPixels(int burstType);
PixelPicture SpeakerPixels();
// The picture greyed and faded, for a toggle button that is up (its switch off).
PixelPicture DimmedPixels(const PixelPicture& picture);
// The picture laid over an opaque background colour 0xRRGGBB: opaque 0xFFRRGGBB pixels.
PixelPicture OverBackground(const PixelPicture& picture, uint32_t rgb);

}  // namespace tv
