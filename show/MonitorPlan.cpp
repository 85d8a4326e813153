#include "MonitorPlan.h"

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

constexpr int kDesignHeight = 1080;  // device pixels of screen height the show was designed up to

int Physical(int logical, double dpr) { return static_cast<int>(std::lround(logical * dpr)); }

}  // namespace

int DisplayScaleFor(int32_t scaleSetting, int physicalWidth, int physicalHeight, double devicePixelRatio) {
  int s = DisplayScaleOf(scaleSetting);
  if (s == 0) {
    s = std::max(1, physicalHeight / kDesignHeight);
    s = std::max(s, static_cast<int>(std::lround(devicePixelRatio)));
  }
  return std::max(1, std::min({s, physicalWidth, physicalHeight}));
}

WindowPlan ShowWindowOver(const PixelRect& geometry, double devicePixelRatio, int32_t scaleSetting) {
  WindowPlan w;
  w.geometry = geometry;
  const int pw = Physical(geometry.w, devicePixelRatio), ph = Physical(geometry.h, devicePixelRatio);
  w.scale = DisplayScaleFor(scaleSetting, pw, ph, devicePixelRatio);
  w.canvasWidth = pw / w.scale;
  w.canvasHeight = ph / w.scale;
  return w;
}

std::vector<WindowPlan> PlanShowWindows(const std::vector<MonitorArea>& screens, const DisplaySettings& display) {
  std::vector<WindowPlan> windows;
  // The monitors that get a window: with area, and not a mirror of an earlier one.
  std::vector<int> shown;
  for (int i = 0; i < static_cast<int>(screens.size()); ++i) {
    const PixelRect& g = screens[static_cast<size_t>(i)].geometry;
    if (g.empty()) continue;
    const bool mirror = std::any_of(shown.begin(), shown.end(),
                                    [&](int j) { return screens[static_cast<size_t>(j)].geometry == g; });
    if (!mirror) shown.push_back(i);
  }
  if (shown.empty()) return windows;

  const MonitorMode mode = MonitorModeOf(display.Monitors);
  if (mode == MonitorMode::Spanning && shown.size() > 1) {
    PixelRect box;
    double dpr = 0;
    for (int i : shown) {
      box = box.united(screens[static_cast<size_t>(i)].geometry);
      dpr = std::max(dpr, screens[static_cast<size_t>(i)].devicePixelRatio);
    }
    WindowPlan w = ShowWindowOver(box, dpr, display.Scale);
    w.fullScreen = false;
    windows.push_back(w);
    return windows;
  }

  const auto primary =
      std::find_if(shown.begin(), shown.end(), [&](int i) { return screens[static_cast<size_t>(i)].primary; });
  auto add = [&](int i, bool black) {
    const MonitorArea& s = screens[static_cast<size_t>(i)];
    WindowPlan w;
    if (black) {
      w.geometry = s.geometry;
    } else {
      w = ShowWindowOver(s.geometry, s.devicePixelRatio, display.Scale);
    }
    w.screen = i;
    windows.push_back(w);
  };
  if (mode == MonitorMode::PrimaryOnly) {
    const int playing = primary != shown.end() ? *primary : shown.front();
    add(playing, false);
    for (int i : shown)
      if (i != playing) add(i, true);
  } else {
    // The primary monitor's show comes first: it takes the keyboard.
    if (primary != shown.end()) std::rotate(shown.begin(), primary, primary + 1);
    for (int i : shown) add(i, false);
  }
  return windows;
}

}  // namespace tv
