/*
 * Turns preview and preset sizes into truncated whole percent factors, then divides pointer
 * positions by those factors to get back to preset pixels.
 */
#include "PreviewGeometry.h"

#include <algorithm>
#include <cstdint>

namespace tv {
namespace {
int NonZero(int scale) { return scale == 0 ? 1 : scale; }
int Percent(int part, int whole) {
  if (whole <= 0) return 1;
  // Widened to 64 bits before multiplying, so a large part cannot overflow int.
  return NonZero(static_cast<int>(int64_t{part} * 100 / whole));
}
}  // namespace

std::array<ScreenSize, kScreenSizeCount> ScreenSizes(int screenWidth, int screenHeight) {
  // An entry's position is the stored mode number, so reordering the list would change what saved
  // modes select.
  return {{{"現モニタサイズ", screenWidth, screenHeight},
           {"640 x 480", 640, 480},
           {"800 x 600", 800, 600},
           {"1024 x 768", 1024, 768},
           {"1152 x 864", 1152, 864},
           {"1280 x 1024", 1280, 1024}}};
}

int ScreenModeIndex(int storedMode) {
  return (storedMode >= 0 && storedMode < kScreenSizeCount) ? storedMode : 0;
}

int ScreenModeItem(int storedMode) { return storedMode >= 0 && storedMode < kScreenSizeCount ? storedMode : -1; }

PreviewScale ComputePreviewScale(int previewWidth, int previewHeight, int presetWidth, int presetHeight) {
  PreviewScale s;
  s.scaleX = Percent(previewWidth, presetWidth);
  s.scaleY = Percent(previewHeight, presetHeight);
  s.fontPoints = std::min(10, (previewWidth / 80 + previewHeight / 60) / 2);
  return s;
}

int ToPresetCoordinate(int previewValue, int scale) {
  // Truncated factors make this inexact: a 340 pixel preview of 1024 has scale 33, so its
  // coordinate 340 reads as 1030.
  return static_cast<int>(int64_t{previewValue} * 100 / NonZero(scale));
}

std::string PointerReadout(int previewX, int previewY, int scaleX, int scaleY) {
  return std::to_string(ToPresetCoordinate(previewX, scaleX)) + " x " +
         std::to_string(ToPresetCoordinate(previewY, scaleY));
}

}  // namespace tv
