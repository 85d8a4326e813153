#include "ScreenSaverServices.h"

namespace tv {

void SetScreenSaverRunning(bool) {}
bool ScreenSaverPasswordInUse() { return false; }
bool VerifyScreenSaverPassword(uintptr_t) { return true; }
void ChangeScreenSaverPassword(uintptr_t) {}

}  // namespace tv
