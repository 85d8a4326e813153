#pragma once
// The editor preview's scale: screen-size presets, the percent factors that map preset pixels
// onto the preview, the glyph font size that follows the preview, and the pointer readout.
#include <array>
#include <string>

namespace tv {

struct ScreenSize {
  const char* itemUtf8;  // the text of the size list's item
  int width = 0;         // pixels; preset 0 takes the current screen's size
  int height = 0;
};

inline constexpr int kScreenSizeCount = 6;
// ScreenSizes; index 0 is the current monitor size (width and height filled in by the caller).
std::array<ScreenSize, kScreenSizeCount> ScreenSizes(int screenWidth, int screenHeight);

// A stored "ScreenMode" outside 0..5 falls back to preset 0, the current screen.
int ScreenModeIndex(int storedMode);
// The size list's item for a stored "ScreenMode": the mode itself, or -1 (no item chosen) outside
// 0..5; the preview then falls back to preset 0.
int ScreenModeItem(int storedMode);

struct PreviewScale {
  int scaleX = 100;    // PreviewScaleX, percent (never 0: a factor of 0 counts as 1)
  int scaleY = 100;    // PreviewScaleY, percent
  int fontPoints = 1;  // glyph font size, points, at most 10
};

// width * 100 div presetWidth, height * 100 div presetHeight; font (w div 80 + h div 60) div 2,
// capped at 10. A preset of 0 pixels (no preset) or a preview under 1/100 of it gives factor 1.
PreviewScale ComputePreviewScale(int previewWidth, int previewHeight, int presetWidth, int presetHeight);

// A preview coordinate in preset pixels: v * 100 div scale (scale 0 counts as 1).
int ToPresetCoordinate(int previewValue, int scale);

// The pointer readout of the main status bar, "X x Y" in preset pixels (Shift-JIS, here ASCII).
std::string PointerReadout(int previewX, int previewY, int scaleX, int scaleY);

}  // namespace tv
