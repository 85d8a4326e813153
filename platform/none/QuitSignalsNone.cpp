// No POSIX signals here: nothing to watch.
#include "QuitSignals.h"

#include <cstdio>
#include <cstdlib>

namespace tv {

int InstallQuitSignals() { return -1; }
void DrainQuitSignals() {}
int QuitSignalReceived() { return 0; }

void EndBySignal(int signal) {
  std::fflush(nullptr);
  std::_Exit(128 + signal);
}

}  // namespace tv
