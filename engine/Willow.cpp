// Willow (type 6): forty drooping streaks of short line segments; each segment stays 30 ticks.
#include "Bursts.h"
#include "Colors.h"
#include "Polar.h"

#include <array>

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

// The 40 segment directions of a window's pairing, computed once per pairing.
struct Streaks {
  const Spoke* spokes;
  std::array<UnitVector, 40> unit;
  explicit Streaks(bool editor) : spokes(editor ? kEditorSpokes : kShowSpokes) {
    for (int k = 0; k < 10; ++k)
      for (int i = 0; i < 4; ++i) unit[static_cast<size_t>(4 * k + i)] = Unit(36 * k + spokes[i].angle);
  }
};

// Segments from radius r0 to r1. The drop uses r alone (r * r div 10), not r * factor.
void Segments(BurstContext& ctx, const Streaks& st, int r0, int r1, int x, int y) {
  for (size_t n = 0; n < 40; ++n) {
    const int f = st.spokes[n % 4].factor;
    const UnitVector& u = st.unit[n];
    ctx.line(x + Offset(u.c, r0, f), y - Offset(u.s, r0, f) + r0 * r0 / 10,
             x + Offset(u.c, r1, f), y - Offset(u.s, r1, f) + r1 * r1 / 10);
  }
}

}  // namespace

int BurstWillow(BurstContext& ctx, int phase, int color, int x, int y) {
  if (phase == 0) return 0;
  const ColorChannels ch = ChannelsOf(ResolveRainbow(ctx, color));
  if (phase == 1) PlayBurstSound(ctx, 6);
  const bool erase = phase >= 31 && phase <= 80 && ctx.erases();
  const bool draw = phase >= 1 && phase <= 50;
  if (!erase && !draw) return phase >= kLastPhase ? 0 : phase + 1;
  static const Streaks showStreaks(false), editorStreaks(true);
  const Streaks& streaks = ctx.isEditor() ? editorStreaks : showStreaks;
  // Erase, phases 31..80: the segments drawn 30 ticks earlier.
  if (erase) {
    ctx.canvas->setPenColor(kBlack);
    Segments(ctx, streaks, phase - 26, phase - 25, x, y);
  }
  if (draw) {
    ctx.canvas->setPenColor(Fade(ch, 255 - 4 * phase));
    Segments(ctx, streaks, phase + 4, phase + 5, x, y);
  }
  return phase >= kLastPhase ? 0 : phase + 1;
}

}  // namespace tv
