#include "MonitorLayout.h"

#include <QGuiApplication>
#include <QScreen>

namespace tv {
namespace {

PixelRect ToPixelRect(const QRect& r) { return PixelRect{r.x(), r.y(), r.width(), r.height()}; }

ShowWindowPlan FromPlan(const WindowPlan& p) {
  ShowWindowPlan w;
  w.geometry = QRect(p.geometry.x, p.geometry.y, p.geometry.w, p.geometry.h);
  if (!p.black()) w.canvas = QSize(p.canvasWidth, p.canvasHeight);
  w.scale = p.scale;
  w.screen = p.screen;
  w.fullScreen = p.fullScreen;
  return w;
}

}  // namespace

int MonitorLayout::scaleFor(int32_t scaleSetting, QSize physical, double devicePixelRatio) {
  return DisplayScaleFor(scaleSetting, physical.width(), physical.height(), devicePixelRatio);
}

ShowWindowPlan MonitorLayout::showWindow(const QRect& geometry, double devicePixelRatio, int32_t scaleSetting) {
  return FromPlan(ShowWindowOver(ToPixelRect(geometry), devicePixelRatio, scaleSetting));
}

MonitorLayout::MonitorLayout(std::vector<ScreenInfo> screens, DisplaySettings display) {
  std::vector<MonitorArea> areas;
  areas.reserve(screens.size());
  for (const ScreenInfo& s : screens) areas.push_back({ToPixelRect(s.geometry), s.primary, s.devicePixelRatio});
  for (const WindowPlan& p : PlanShowWindows(areas, display)) windows_.push_back(FromPlan(p));
}

std::vector<ScreenInfo> CurrentScreens() {
  std::vector<ScreenInfo> out;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* s : QGuiApplication::screens())
    out.push_back({s->geometry(), s == primary, s->devicePixelRatio()});
  return out;
}

}  // namespace tv
