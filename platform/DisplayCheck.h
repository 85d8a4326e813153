#pragma once
// Whether the windowing system the toolkit is about to open can be reached, asked before the
// toolkit tries (it aborts the process when it cannot).
#include <string>

namespace tv {

// Whether the program's windows can be shown, with one connection: true when the display can be
// opened and the toolkit can draw on it (on X, the default screen's visual is TrueColor of 15 bits
// or more: 16- and 24-bit displays, 30 and 32 too), or when the platform the toolkit is told to
// use (QT_QPA_PLATFORM other than xcb, a Wayland session) is not ours to judge. Otherwise false
// with `why` set, in one line: that there is nothing to show windows on, or what is needed. Asked
// once, before any window: on an 8-bit or other colour-mapped display the toolkit's painters
// refuse every frame (and its own widgets crash).
bool DisplayUsable(std::string& why);

}  // namespace tv
