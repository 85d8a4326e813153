/*
 * Restarts the generator's sequence from two clocks.
 */
#include "MtRandom.h"

#include <chrono>

namespace tv {

void MtRandom::seedFromClock() {
  // The cast keeps only the low bits of the mixed tick counts.
  gen_.seed(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                  std::chrono::system_clock::now().time_since_epoch().count()));
}

}  // namespace tv
