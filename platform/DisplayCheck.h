#pragma once
// Whether the windowing system the toolkit is about to open can be reached, asked before the
// toolkit tries (it aborts the process when it cannot).
#include <string>

namespace tv {

// True when the display can be opened, or when the platform the toolkit is told to use
// (QT_QPA_PLATFORM other than xcb, a Wayland session) is not ours to judge. False with `why` set,
// in one line, when there is nothing to show windows on.
bool DisplayReachable(std::string& why);

// True when the toolkit can draw the program's windows on the display: on X, the default screen's
// visual is TrueColor of 15 bits or more (16- and 24-bit displays, 30 and 32 too). Asked once,
// before any window: on an 8-bit or other colour-mapped display the toolkit's painters refuse
// every frame (and its own widgets crash), so the program ends there with `why` set, in one line
// that names what is needed. True where the display is not X (as DisplayReachable).
bool DisplayDrawable(std::string& why);

}  // namespace tv
