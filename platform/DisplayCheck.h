#pragma once
// Whether the windowing system the toolkit is about to open can be reached, asked before the
// toolkit tries (it aborts the process when it cannot).
#include <string>

namespace tv {

// True when the display can be opened, or when the platform the toolkit is told to use
// (QT_QPA_PLATFORM other than xcb, a Wayland session) is not ours to judge. False with `why` set,
// in one line, when there is nothing to show windows on.
bool DisplayReachable(std::string& why);

}  // namespace tv
