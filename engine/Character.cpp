// Placeholder: lives out its lifetime and plays its cue, draws nothing yet.
#include "Bursts.h"

namespace tv {

int BurstCharacter(BurstContext& ctx, int phase, int color, int x, int y, const std::string& glyph) {
  if (phase == 0) return 0;
  ResolveRainbow(ctx, color);
  if (phase == 1) PlayBurstSound(ctx, 9);
  return phase >= 27 ? 0 : phase + 1;
}

}  // namespace tv
