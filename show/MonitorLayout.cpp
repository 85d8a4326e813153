#include "MonitorLayout.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

constexpr int kDesignHeight = 1080;  // device pixels of screen height the show was designed up to

QSize Physical(const QSize& logical, double dpr) {
  return {static_cast<int>(std::lround(logical.width() * dpr)), static_cast<int>(std::lround(logical.height() * dpr))};
}

}  // namespace

int MonitorLayout::scaleFor(int32_t scaleSetting, QSize physical, double devicePixelRatio) {
  int s = DisplayScaleOf(scaleSetting);
  if (s == 0) {
    s = std::max(1, physical.height() / kDesignHeight);
    s = std::max(s, static_cast<int>(std::lround(devicePixelRatio)));
  }
  return std::max(1, std::min({s, physical.width(), physical.height()}));
}

ShowWindowPlan MonitorLayout::showWindow(const QRect& geometry, double devicePixelRatio, int32_t scaleSetting) {
  ShowWindowPlan w;
  w.geometry = geometry;
  const QSize physical = Physical(geometry.size(), devicePixelRatio);
  w.scale = scaleFor(scaleSetting, physical, devicePixelRatio);
  w.canvas = QSize(physical.width() / w.scale, physical.height() / w.scale);
  return w;
}

MonitorLayout::MonitorLayout(std::vector<ScreenInfo> screens, DisplaySettings display) {
  // The screens that get a window: with area, and not a mirror of an earlier one.
  std::vector<int> shown;
  for (int i = 0; i < static_cast<int>(screens.size()); ++i) {
    const QRect& g = screens[static_cast<size_t>(i)].geometry;
    if (g.isEmpty()) continue;
    const bool mirror = std::any_of(shown.begin(), shown.end(),
                                    [&](int j) { return screens[static_cast<size_t>(j)].geometry == g; });
    if (!mirror) shown.push_back(i);
  }
  if (shown.empty()) return;

  const MonitorMode mode = MonitorModeOf(display.Monitors);
  if (mode == MonitorMode::Spanning && shown.size() > 1) {
    QRect box;
    double dpr = 0;
    for (int i : shown) {
      box = box.united(screens[static_cast<size_t>(i)].geometry);
      dpr = std::max(dpr, screens[static_cast<size_t>(i)].devicePixelRatio);
    }
    ShowWindowPlan w = showWindow(box, dpr, display.Scale);
    w.fullScreen = false;
    windows_.push_back(w);
    return;
  }

  int playing = shown.front();
  if (mode == MonitorMode::PrimaryOnly) {
    const auto primary =
        std::find_if(shown.begin(), shown.end(), [&](int i) { return screens[static_cast<size_t>(i)].primary; });
    if (primary != shown.end()) playing = *primary;
  }
  auto add = [&](int i, bool black) {
    const ScreenInfo& s = screens[static_cast<size_t>(i)];
    ShowWindowPlan w;
    if (black) {
      w.geometry = s.geometry;
    } else {
      w = showWindow(s.geometry, s.devicePixelRatio, display.Scale);
    }
    w.screen = i;
    windows_.push_back(w);
  };
  if (mode == MonitorMode::PrimaryOnly) {
    add(playing, false);
    for (int i : shown)
      if (i != playing) add(i, true);
  } else {
    // The primary screen's show comes first: it takes the keyboard.
    const auto primary =
        std::find_if(shown.begin(), shown.end(), [&](int i) { return screens[static_cast<size_t>(i)].primary; });
    if (primary != shown.end()) std::rotate(shown.begin(), primary, primary + 1);
    for (int i : shown) add(i, false);
  }
}

std::vector<ScreenInfo> CurrentScreens() {
  std::vector<ScreenInfo> out;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* s : QGuiApplication::screens())
    out.push_back({s->geometry(), s == primary, s->devicePixelRatio()});
  return out;
}

}  // namespace tv
