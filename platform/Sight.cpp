#include "Sight.h"

#include <algorithm>

namespace tv {

bool CanBeSeen(const SightFacts& facts) {
  if (facts.serverSaverShows || facts.monitorAsleep) return false;
  if (facts.windowHidden.empty()) return true;
  return std::any_of(facts.windowHidden.begin(), facts.windowHidden.end(), [](bool hidden) { return !hidden; });
}

bool ServerSaverShows(ServerSaverState state, ServerSaverKind kind) {
  return (state == ServerSaverState::On || state == ServerSaverState::Cycle) && kind != ServerSaverKind::External;
}

bool CoversWhole(int x, int y, int width, int height, int border, int parentWidth, int parentHeight) {
  const long long right = static_cast<long long>(x) + width + 2LL * border;
  const long long bottom = static_cast<long long>(y) + height + 2LL * border;
  return x <= 0 && y <= 0 && right >= parentWidth && bottom >= parentHeight;
}

}  // namespace tv
