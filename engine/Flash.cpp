// Placeholder: lives out its lifetime and plays its cue, draws nothing yet.
#include "Bursts.h"

namespace tv {

int BurstFlash(BurstContext& ctx, int phase, int color, int x, int y) {
  if (phase == 0) return 0;
  ResolveRainbow(ctx, color);
  if (phase == 1) PlayBurstSound(ctx, 8);
  return phase >= 15 ? 0 : phase + 1;
}

}  // namespace tv
