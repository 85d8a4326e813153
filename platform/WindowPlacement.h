#pragma once
// Where a window whose place (and, for the editor, size) comes from the settings file is shown.
// The stored values may be anything a 32-bit integer holds, or name a monitor that is gone; a
// window that would lie off the available desktop is brought onto the screen it is closest to, so
// that it can be seen and its canvas stays within a screen's size. A window wholly on the desktop
// (one screen or several side by side) stays exactly where it was stored.
#include <cstdint>
#include <vector>

namespace tv {

// A rectangle in screen pixels (desktop coordinates, y down).
struct WindowRect {
  int32_t left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// window: the stored place with the window's outer size. screens: the screens' available areas
// (without task bars), the primary first; none leaves the window as it is. A window that is not
// wholly inside the screens' union is moved onto the screen it overlaps most (or, overlapping none,
// lies nearest to; ties go to the earlier screen) as far as needed to lie inside it; a resizable
// one is first made no larger than that screen, a fixed one larger than the screen is put at its
// top-left corner. Sizes below 1 count as 1.
WindowRect PlaceOnScreens(const WindowRect& window, const std::vector<WindowRect>& screens, bool resizable);

// The available areas of the screens Qt knows, the primary first (needs a QGuiApplication).
std::vector<WindowRect> AvailableScreenAreas();

}  // namespace tv
