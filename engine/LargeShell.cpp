// Large shell (type 1): ten spiral arms of stars that fall as they spread; trails 20 frames long.
#include "Bursts.h"
#include "Colors.h"
#include "Polar.h"

namespace tv {
namespace {

constexpr int kLastPhase = 100;

// Arm k (0..9), step j (0..9) at scale s: angle 36k + 6j, radius s * (j + 1), drop s * s div 30.
void ArmPoint(int k, int j, int s, int x, int y, int& px, int& py) {
  const int a = 36 * k + 6 * j;
  px = x + CosOffset(a, s, j + 1);
  py = y - SinOffset(a, s, j + 1) + s * s / 30;
}

}  // namespace

int BurstLargeShell(BurstContext& ctx, int phase, int color, int x, int y) {
  if (phase == 0) return 0;
  const ColorChannels ch = ChannelsOf(ResolveRainbow(ctx, color));
  if (phase == 1) PlayBurstSound(ctx, 1);
  int px = 0, py = 0;
  // Erase, phases 21..100: the stars of twenty frames ago (scale phase - 20).
  if (phase >= 21 && phase <= 100 && ctx.erases()) {
    ctx.canvas->setFontColor(kBlack);
    for (int k = 0; k < 10; ++k) {
      for (int j = 0; j < 10; ++j) {
        ArmPoint(k, j, phase - 20, x, y, px, py);
        ctx.glyph(px, py, Glyph::Star);
      }
    }
  }
  // Draw, phases 1..80: whitening 1..50, fading 51..80; per point the star of the previous
  // frame, then the dot at the head.
  if (phase >= 1 && phase <= 80) {
    ctx.canvas->setFontColor(phase <= 50 ? Whiten(ch, 255 - 5 * phase) : Fade(ch, 255 - 8 * (phase - 50)));
    for (int k = 0; k < 10; ++k) {
      for (int j = 0; j < 10; ++j) {
        ArmPoint(k, j, phase - 1, x, y, px, py);
        ctx.glyph(px, py, Glyph::Star);
        ArmPoint(k, j, phase, x, y, px, py);
        ctx.glyph(px, py, Glyph::Dot);
      }
    }
  }
  return phase >= kLastPhase ? 0 : phase + 1;
}

}  // namespace tv
