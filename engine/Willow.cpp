// Willow (type 6): forty drooping streaks of short line segments; each segment stays 30 ticks.
#include "Bursts.h"
#include "Colors.h"
#include "Polar.h"

namespace tv {
namespace {

constexpr int kLastPhase = 81;

struct Spoke {
  int angle;
  int factor;
};
// Per base angle 36k, in this order. The editor's copy pairs the 9 and 18 degree segments with
// the other factor.
constexpr Spoke kShowSpokes[4] = {{0, 2}, {18, 3}, {9, 4}, {27, 5}};
constexpr Spoke kEditorSpokes[4] = {{0, 2}, {9, 3}, {18, 4}, {27, 5}};

// The drop uses r alone (r * r div 10), not r * factor.
void StreakPoint(int r, int a, int factor, int x, int y, int& px, int& py) {
  px = x + CosOffset(a, r, factor);
  py = y - SinOffset(a, r, factor) + r * r / 10;
}

void Segments(BurstContext& ctx, int r0, int r1, int x, int y) {
  const Spoke* spokes = ctx.isEditor() ? kEditorSpokes : kShowSpokes;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int k = 0; k < 10; ++k) {
    for (int i = 0; i < 4; ++i) {
      const int a = 36 * k + spokes[i].angle;
      StreakPoint(r0, a, spokes[i].factor, x, y, x0, y0);
      StreakPoint(r1, a, spokes[i].factor, x, y, x1, y1);
      ctx.line(x0, y0, x1, y1);
    }
  }
}

}  // namespace

int BurstWillow(BurstContext& ctx, int phase, int color, int x, int y) {
  if (phase == 0) return 0;
  const ColorChannels ch = ChannelsOf(ResolveRainbow(ctx, color));
  if (phase == 1) PlayBurstSound(ctx, 6);
  // Erase, phases 31..80: the segments drawn 30 ticks earlier.
  if (phase >= 31 && phase <= 80 && ctx.erases()) {
    ctx.canvas->setPenColor(kBlack);
    Segments(ctx, phase - 26, phase - 25, x, y);
  }
  if (phase >= 1 && phase <= 50) {
    ctx.canvas->setPenColor(Fade(ch, 255 - 4 * phase));
    Segments(ctx, phase + 4, phase + 5, x, y);
  }
  return phase >= kLastPhase ? 0 : phase + 1;
}

}  // namespace tv
