#pragma once
// Which show windows cover the desktop, and how each shows its canvas: from the screens (their
// geometry in device-independent pixels, which one is primary, their device pixel ratio) and the
// settings of section Display. Plain rules, no windows: the show desk applies them at the start
// and whenever a monitor comes, goes or changes.
#include "MonitorPlan.h"
#include "Settings.h"

#include <QRect>
#include <QSize>

#include <vector>

namespace tv {

struct ScreenInfo {
  QRect geometry;  // device-independent pixels of the desktop
  bool primary = false;
  double devicePixelRatio = 1.0;
};

struct ShowWindowPlan {
  QRect geometry;          // device-independent pixels of the desktop
  QSize canvas;            // canvas pixels; empty for a black window (no show)
  int scale = 1;           // each canvas pixel is shown as scale x scale device pixels
  int screen = -1;         // index of the screen it covers; -1 for a window over several
  bool fullScreen = true;  // false for the window over the bounding box of several screens
  bool black() const { return canvas.isEmpty(); }
  friend bool operator==(const ShowWindowPlan&, const ShowWindowPlan&) = default;
};

class MonitorLayout {
 public:
  MonitorLayout(std::vector<ScreenInfo> screens, DisplaySettings display);

  // The windows, the show windows first; the first of them takes the keyboard. Screens without
  // area and screens that repeat an earlier screen's geometry (mirrors) get no window.
  const std::vector<ShowWindowPlan>& windows() const { return windows_; }

  // The display scale of a show of `physical` device pixels: the setting when it is 1..4;
  // otherwise (automatic) max(1, height div 1080, the device pixel ratio rounded). Never more
  // than the smaller side, so that the canvas keeps at least one pixel.
  static int scaleFor(int32_t scaleSetting, QSize physical, double devicePixelRatio);
  // A show window over `geometry` (device-independent) at `devicePixelRatio`.
  static ShowWindowPlan showWindow(const QRect& geometry, double devicePixelRatio, int32_t scaleSetting);

 private:
  std::vector<ShowWindowPlan> windows_;
};

// The screens of the running application, in Qt's order.
std::vector<ScreenInfo> CurrentScreens();

}  // namespace tv
