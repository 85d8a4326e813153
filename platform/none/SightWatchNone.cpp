#include "SightWatch.h"

namespace tv {

std::unique_ptr<SightWatch> OpenSightWatch() { return AlwaysSeenWatch(); }

}  // namespace tv
