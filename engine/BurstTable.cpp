#include "Bursts.h"

#include <algorithm>
#include <array>

namespace tv {
namespace {

constexpr std::array<BurstTypeInfo, 9> kTypes{{
    {1, "一尺玉", 100, 1},
    {2, "菊", 71, 1},
    {3, "牡丹", 32, 1},
    {4, "千輪", 39, 1},
    {5, "蝶", 32, 1},
    {6, "柳", 81, 1},
    {7, "火柱", 70, 1},
    {8, "閃光", 15, 1},
    {9, "文字", 27, 1},
}};

}  // namespace

const BurstTypeInfo* FindBurstType(int code) {
  if (code < 1 || code > 9) return nullptr;
  return &kTypes[static_cast<size_t>(code - 1)];
}

int RunBurst(BurstContext& ctx, int type, int phase, int color, int x, int y, const std::string& glyph) {
  // Origins come from list files and may be anything a 32-bit cell holds. A burst reaches at most
  // a few hundred pixels from its origin, so an origin this far out is off every canvas either
  // way; pulling it in keeps origin + offset from overflowing.
  x = std::clamp(x, -kFarOrigin, kFarOrigin);
  y = std::clamp(y, -kFarOrigin, kFarOrigin);
  switch (type) {
    case 1: return BurstLargeShell(ctx, phase, color, x, y);
    case 2: return BurstChrysanthemum(ctx, phase, color, x, y);
    case 3: return BurstPeony(ctx, phase, color, x, y);
    case 4: return BurstThousandRing(ctx, phase, color, x, y);
    case 5: return BurstButterfly(ctx, phase, color, x, y);
    case 6: return BurstWillow(ctx, phase, color, x, y);
    case 7: return BurstFirePillar(ctx, phase, color, x, y);
    case 8: return BurstFlash(ctx, phase, color, x, y);
    case 9: return BurstCharacter(ctx, phase, color, x, y, glyph);
    default: return 0;  // dud or unknown code: freed without drawing
  }
}

}  // namespace tv
