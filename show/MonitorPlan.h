#pragma once
// Which show windows cover the desktop, and how each shows its canvas: from the monitors (their
// area in device-independent pixels, which one is primary, their device pixel ratio) and the
// settings of section Display. Plain rules, no windows and no toolkit: the Qt face (MonitorLayout)
// and the Win32 face (EnumDisplayMonitors) both plan their windows here.
#include "PixelCanvas.h"
#include "Settings.h"

#include <vector>

namespace tv {

struct MonitorArea {
  PixelRect geometry;  // device-independent pixels of the desktop
  bool primary = false;
  double devicePixelRatio = 1.0;
};

struct WindowPlan {
  PixelRect geometry;      // device-independent pixels of the desktop
  int canvasWidth = 0;     // canvas pixels; 0 x 0 for a black window (no show)
  int canvasHeight = 0;
  int scale = 1;           // each canvas pixel is shown as scale x scale device pixels
  int screen = -1;         // index of the monitor it covers; -1 for a window over several
  bool fullScreen = true;  // false for the window over the bounding box of several monitors
  bool black() const { return canvasWidth <= 0 || canvasHeight <= 0; }
  friend bool operator==(const WindowPlan&, const WindowPlan&) = default;
};

// The windows, the show windows first; the first of them takes the keyboard. Monitors without
// area and monitors that repeat an earlier one's geometry (mirrors) get no window.
std::vector<WindowPlan> PlanShowWindows(const std::vector<MonitorArea>& monitors, const DisplaySettings& display);

// The display scale of a show of physicalWidth x physicalHeight device pixels: the setting when it
// is 1..4; otherwise (automatic) max(1, height div 1080, the device pixel ratio rounded). Never
// more than the smaller side, so that the canvas keeps at least one pixel.
int DisplayScaleFor(int32_t scaleSetting, int physicalWidth, int physicalHeight, double devicePixelRatio);

// A show window over `geometry` (device-independent) at `devicePixelRatio`.
WindowPlan ShowWindowOver(const PixelRect& geometry, double devicePixelRatio, int32_t scaleSetting);

}  // namespace tv
