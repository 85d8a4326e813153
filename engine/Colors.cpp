#include "Colors.h"

#include <algorithm>
#include <cstdint>

namespace tv {

ColorChannels ChannelsOf(int code) {
  switch (code) {
    case 1: return {true, false, false};
    case 2: return {false, true, false};
    case 3: return {false, false, true};
    case 4: return {true, true, false};
    case 5: return {true, false, true};
    case 6: return {false, true, true};
    case 7: return {true, true, true};
    case 8: return {false, false, false};
    default: return {true, true, true};
  }
}

namespace {
uint8_t Channel(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
}  // namespace

Rgb Fade(ColorChannels c, int i) {
  const uint8_t v = Channel(i);
  return {c.r ? v : uint8_t{0}, c.g ? v : uint8_t{0}, c.b ? v : uint8_t{0}};
}

Rgb Whiten(ColorChannels c, int i) {
  const uint8_t v = Channel(i);
  return {c.r ? uint8_t{255} : v, c.g ? uint8_t{255} : v, c.b ? uint8_t{255} : v};
}

}  // namespace tv
