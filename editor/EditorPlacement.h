#pragma once
// Where the editor window opens, for both faces: section Edit keeps its size in 96-dpi units (so
// that a settings file moves between machines of any scale) and its place in desktop pixels. A
// stored size below kEditMinWidth x kEditMinHeight (0 x 0 among them) is taken for the default
// 800 x 600; the size is then scaled to the window's dpi and the window brought onto a monitor's
// work area (PlaceOnScreens). A face whose toolkit scales by itself passes 96.
#include "WindowPlacement.h"

#include <cstdint>
#include <vector>

namespace tv {

inline constexpr int32_t kEditMinWidth = 400, kEditMinHeight = 300;
inline constexpr int32_t kEditDefaultWindowWidth = 800, kEditDefaultWindowHeight = 600;

struct EditSize {
  int32_t width = 0, height = 0;
  friend bool operator==(const EditSize&, const EditSize&) = default;
};

// The stored size, or the default where it is below the minimum in either direction.
EditSize EditorStoredSize(int32_t width, int32_t height);

// Design (96-dpi) pixels to device pixels at dpi and back, rounded to the nearest.
int32_t EditorToDevice(int32_t design, int dpi);
int32_t EditorToDesign(int32_t device, int dpi);

// The window's outer rectangle in device pixels: the stored place, the stored size scaled to
// dpi, on the screens' work areas (the primary first).
WindowRect EditorWindowPlace(int32_t left, int32_t top, int32_t width, int32_t height, int dpi,
                             const std::vector<WindowRect>& workAreas);

}  // namespace tv
