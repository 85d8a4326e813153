#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace tv {

std::vector<WindowRect> AvailableScreenAreas() {
  std::vector<WindowRect> areas;
  QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary) {
    screens.removeAll(primary);
    screens.prepend(primary);
  }
  for (const QScreen* s : screens) {
    const QRect a = s->availableGeometry();
    areas.push_back({a.x(), a.y(), a.width(), a.height()});
  }
  return areas;
}

}  // namespace tv
