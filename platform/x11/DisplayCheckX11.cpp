/*
 * Connects briefly to the X display to find out whether its default screen can be drawn on, and if
 * not leaves the reason in the caller's string. The environment is read first, so a run that will
 * not use X passes without a connection.
 */
#include "DisplayCheck.h"

#include "X11Shared.h"

#include <cstdlib>
#include <string_view>

namespace tv {
namespace {

// Whether the toolkit is to open an X display: not when told to use another platform, nor in a
// Wayland session without X.
bool ToolkitOpensX() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform && !std::string_view(platform).starts_with("xcb")) return false;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // With DISPLAY unset or empty and WAYLAND_DISPLAY set, this is false only while QT_QPA_PLATFORM
  // is unset; "xcb" there asks for X all the same, so the check goes on.
  return !((!display || !*display) && wayland && *wayland && !platform);
}

const char* ClassName(uint8_t visualClass) {
  switch (visualClass) {
    case XCB_VISUAL_CLASS_STATIC_GRAY: return "StaticGray";
    case XCB_VISUAL_CLASS_GRAY_SCALE: return "GrayScale";
    case XCB_VISUAL_CLASS_STATIC_COLOR: return "StaticColor";
    case XCB_VISUAL_CLASS_PSEUDO_COLOR: return "PseudoColor";
    case XCB_VISUAL_CLASS_TRUE_COLOR: return "TrueColor";
    case XCB_VISUAL_CLASS_DIRECT_COLOR: return "DirectColor";
    default: return "unknown";
  }
}

}  // namespace

bool DisplayUsable(std::string& why) {
  if (!ToolkitOpensX()) return true;
  int screenNumber = 0;
  xcb_connection_t* c = x11::ConnectDisplay(screenNumber, why);
  if (!c) return false;
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
  // Screen 1 takes one step from the first; rem is 0 if the list ends before that number, and
  // drawable then stays true.
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  bool drawable = true;
  if (it.rem) {
    // The toolkit's windows take the screen's own visual.
    const xcb_screen_t* screen = it.data;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
        if (v.data->visual_id != screen->root_visual) continue;
        // A 24-bit TrueColor root visual passes; an 8-bit PseudoColor one fails and is named in
        // the message.
        drawable = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && d.data->depth >= 15;
        if (!drawable) {
          why = "cannot draw on the X display " + std::string(std::getenv("DISPLAY")) + ": its visual is " +
                std::to_string(d.data->depth) + "-bit " + ClassName(v.data->_class) +
                "; a TrueColor visual of 16 or 24 bits is needed";
        }
      }
    }
  }
  xcb_disconnect(c);
  return drawable;
}

}  // namespace tv
