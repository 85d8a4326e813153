#include "InstancePlace.h"

#include <algorithm>

namespace tv {

InstancePlace InstancePlaceOf(std::string_view platform, std::string_view display, std::string_view wayland) {
  const bool x11 = platform.empty() || platform.starts_with("xcb");
  const bool waylandPlatform = platform.empty() || platform.starts_with("wayland");
  InstancePlace place;
  // Under Wayland with X beside it ($DISPLAY set there too) the X display is the session's as well.
  place.onXDisplay = !display.empty() && (x11 || waylandPlatform);
  place.socketName = "Tarvelle";
  if (!wayland.empty() && waylandPlatform) {
    std::string name(wayland);
    std::replace(name.begin(), name.end(), '/', '_');
    place.socketName += "-" + name;
  }
  return place;
}

}  // namespace tv
