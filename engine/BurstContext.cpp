/*
 * Turns colour code 9 into a random one and plays a burst type's sound, checking the type before
 * indexing the arrays.
 */
#include "BurstContext.h"

namespace tv {

int ResolveRainbow(BurstContext& ctx, int colorCode) {
  return colorCode == 9 ? ctx.random->between(1, 7) : colorCode;
}

void PlayBurstSound(BurstContext& ctx, int type) {
  if (type < 1 || type > 9 || !ctx.sound || !ctx.sounds.on[type]) return;
  ctx.sound->play(ctx.sounds.file[type], ctx.sounds.wait);
}

}  // namespace tv
