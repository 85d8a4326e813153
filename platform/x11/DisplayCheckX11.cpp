#include "DisplayCheck.h"

#include "X11Shared.h"

#include <cstdlib>
#include <string_view>

namespace tv {

bool DisplayReachable(std::string& why) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform && !std::string_view(platform).starts_with("xcb")) return true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && wayland && *wayland && !platform) return true;
  int screen = 0;
  xcb_connection_t* c = x11::ConnectDisplay(screen, why);
  if (!c) return false;
  xcb_disconnect(c);
  return true;
}

}  // namespace tv
