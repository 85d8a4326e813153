// No POSIX signals here: nothing to watch.
#include "QuitSignals.h"

namespace tv {

int InstallQuitSignals() { return -1; }
void DrainQuitSignals() {}

}  // namespace tv
