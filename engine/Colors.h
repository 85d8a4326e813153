#pragma once
// Burst colour codes and the two colour shapes of the passes.
//   0 none (white) 1 red 2 green 3 blue 4 yellow 5 purple 6 light blue 7 white 8 black 9 rainbow
#include "Canvas.h"

namespace tv {

struct ColorChannels {
  bool r = true, g = true, b = true;
};

// Flags of a code; 9 (rainbow) must be resolved before (see ResolveRainbow); anything outside 1..8 is white.
ColorChannels ChannelsOf(int colorCode);

// fade: a channel is I when on, else 0.  whiten: 255 when on, else I.  I in 0..255.
Rgb Fade(ColorChannels c, int intensity);
Rgb Whiten(ColorChannels c, int intensity);

}  // namespace tv
