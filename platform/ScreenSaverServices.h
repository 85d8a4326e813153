#pragma once
// What the operating system offers a screen saver. On Windows the real calls
// (ScreenSaverServicesWin.cpp); elsewhere the desktop's own locker guards the session, so there is
// no running flag, no password provider and every close goes ahead (ScreenSaverServicesNone.cpp).
#include <cstdint>

namespace tv {

// The system's "a screen saver is running" flag.
void SetScreenSaverRunning(bool running);

// Whether closing the show must ask for the screen-saver password (false on the NT family and
// wherever no password facility exists).
bool ScreenSaverPasswordInUse();

// Shows the platform's password dialog for the window; true when the close may go ahead
// (password right, or no facility to ask with).
bool VerifyScreenSaverPassword(uintptr_t nativeWindow);

// "/a": the platform's password change for the "SCRSAVE" provider; does nothing where none exists.
void ChangeScreenSaverPassword(uintptr_t parentWindow);

}  // namespace tv
