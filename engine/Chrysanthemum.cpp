// Chrysanthemum (type 2): three rings of asterisks that spread, go dark, then bloom again as a
// fixed ring (radii 105, 245, 175 px) that sinks 5 px a tick. Every frame stays ten ticks.
#include "Bursts.h"
#include "Colors.h"
#include "Polar.h"

#include <array>

namespace tv {
namespace {

constexpr int kLastPhase = 71;

// Per spoke, in this order: (angle offset, factor).
constexpr struct { int angle; int factor; } kRing[3] = {{12, 3}, {24, 7}, {0, 5}};

// The 30 angles of the ring, computed once.
struct Ring {
  std::array<UnitVector, 30> unit;
  Ring() {
    for (int k = 0; k < 10; ++k)
      for (int r = 0; r < 3; ++r) unit[static_cast<size_t>(3 * k + r)] = Unit(36 * k + kRing[r].angle);
  }
};

// Expanding frame: radius s * factor, no drop.
void Expanding(BurstContext& ctx, const Ring& ring, int s, int x, int y) {
  for (size_t n = 0; n < 30; ++n) {
    const int f = kRing[n % 3].factor;
    ctx.glyph(x + Offset(ring.unit[n].c, s, f), y - Offset(ring.unit[n].s, s, f), Glyph::Asterisk);
  }
}

// Sinking frame: fixed radius 35 * factor, dropped by d pixels.
void Sinking(BurstContext& ctx, const Ring& ring, int d, int x, int y) {
  for (size_t n = 0; n < 30; ++n) {
    const int f = kRing[n % 3].factor;
    ctx.glyph(x + Offset(ring.unit[n].c, 35, f), y - Offset(ring.unit[n].s, 35, f) + d, Glyph::Asterisk);
  }
}

}  // namespace

int BurstChrysanthemum(BurstContext& ctx, int phase, int color, int x, int y) {
  if (phase == 0) return 0;
  const ColorChannels ch = ChannelsOf(ResolveRainbow(ctx, color));
  if (phase == 1) PlayBurstSound(ctx, 2);
  static const Ring ring;
  // Draw first: 1..31 expanding; 41..50 sinking, brightening from black; 51..61 sinking, fading.
  if (phase >= 1 && phase <= 31) {
    ctx.canvas->setFontColor(Fade(ch, 255 - 6 * phase));
    Expanding(ctx, ring, phase, x, y);
  } else if (phase >= 41 && phase <= 50) {
    ctx.canvas->setFontColor(Fade(ch, 20 * (phase - 41)));
    Sinking(ctx, ring, 5 * (phase - 30), x, y);
  } else if (phase >= 51 && phase <= 61) {
    ctx.canvas->setFontColor(Fade(ch, 255 - 20 * (phase - 51)));
    Sinking(ctx, ring, 5 * (phase - 30), x, y);
  }
  // Then erase the frame of ten ticks ago, so where cells overlap the erase wins.
  if (ctx.erases()) {
    if (phase >= 11 && phase <= 41) {
      ctx.canvas->setFontColor(kBlack);
      Expanding(ctx, ring, phase - 10, x, y);
    } else if (phase >= 51 && phase <= 71) {
      ctx.canvas->setFontColor(kBlack);
      Sinking(ctx, ring, 5 * (phase - 40), x, y);
    }
  }
  return phase >= kLastPhase ? 0 : phase + 1;
}

}  // namespace tv
