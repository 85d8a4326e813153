#include "EditorPlacement.h"

#include <algorithm>

namespace tv {
namespace {

int32_t Scaled(int64_t value, int64_t numerator, int64_t denominator) {
  if (denominator <= 0) return static_cast<int32_t>(value);
  const int64_t twice = 2 * value * numerator;
  const int64_t q = (twice >= 0 ? twice + denominator : twice - denominator) / (2 * denominator);
  return static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

int ValidDpi(int dpi) { return dpi > 0 ? dpi : 96; }

}  // namespace

EditSize EditorStoredSize(int32_t width, int32_t height) {
  if (width < kEditMinWidth || height < kEditMinHeight) return {kEditDefaultWindowWidth, kEditDefaultWindowHeight};
  return {width, height};
}

int32_t EditorToDevice(int32_t design, int dpi) { return Scaled(design, ValidDpi(dpi), 96); }
int32_t EditorToDesign(int32_t device, int dpi) { return Scaled(device, 96, ValidDpi(dpi)); }

WindowRect EditorWindowPlace(int32_t left, int32_t top, int32_t width, int32_t height, int dpi,
                             const std::vector<WindowRect>& workAreas) {
  const EditSize size = EditorStoredSize(width, height);
  return PlaceOnScreens({left, top, EditorToDevice(size.width, dpi), EditorToDevice(size.height, dpi)}, workAreas, true);
}

}  // namespace tv
