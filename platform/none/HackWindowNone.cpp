// Where there is no X11: hack mode has no window to draw into.
#include "HackWindow.h"

namespace tv {

std::unique_ptr<HackWindow> OpenHackWindow(std::optional<uint64_t>, std::string& error, HackDrawing) {
  error = "drawing into another program's window needs an X11 display, which this build does not support";
  return nullptr;
}

}  // namespace tv
