#pragma once
// Where the rule of one running copy is kept, from what the environment says about the display
// that the program's windows go to. On an X display the rule is the display's own (a selection of
// it, see DisplayInstance.h), so a copy on another display, seat or remote session runs beside it
// whoever the user is; without X it is a socket in the user's runtime folder, one for each Wayland
// display (or one for the session where there is neither).
#include <string>
#include <string_view>

namespace tv {

struct InstancePlace {
  // The X display $DISPLAY keeps the rule: the first place to ask, as long as its server answers.
  bool onXDisplay = false;
  // The socket's name in the runtime folder, where there is no X display to keep it (or its
  // server does not answer): "Tarvelle", or "Tarvelle-" and the Wayland display's name.
  std::string socketName;
};

// `platform`: $QT_QPA_PLATFORM; `display`: $DISPLAY; `wayland`: $WAYLAND_DISPLAY (empty when unset).
// A platform named outright that is neither X nor Wayland (offscreen, a frame buffer) shows on no
// display of theirs: one copy for the session. A slash in the Wayland display's name (a path) is
// written as "_", so that the socket stays in the runtime folder.
InstancePlace InstancePlaceOf(std::string_view platform, std::string_view display, std::string_view wayland);

}  // namespace tv
