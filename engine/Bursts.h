#pragma once
// The nine burst routines. Each takes (phase, colour code, origin) and returns the next phase,
// 0 when the burst is over. Phase 0 returns 0 and neither draws nor plays anything.
//   Skeleton: phase 0 -> 0; rainbow resolved; flags taken; (character: raster painted);
//   phase 1 plays the type's cue; erase and draw passes; next phase.
#include "BurstContext.h"

#include <string>

namespace tv {

int BurstLargeShell(BurstContext& ctx, int phase, int color, int x, int y);     // type 1, 100 ticks
int BurstChrysanthemum(BurstContext& ctx, int phase, int color, int x, int y);  // type 2, 71 ticks
int BurstPeony(BurstContext& ctx, int phase, int color, int x, int y);          // type 3, 32 ticks
int BurstThousandRing(BurstContext& ctx, int phase, int color, int x, int y);   // type 4, 39 ticks
int BurstButterfly(BurstContext& ctx, int phase, int color, int x, int y);      // type 5, 32 ticks
int BurstWillow(BurstContext& ctx, int phase, int color, int x, int y);         // type 6, 81 ticks
int BurstFirePillar(BurstContext& ctx, int phase, int color, int x, int y);     // type 7, 70 ticks
int BurstFlash(BurstContext& ctx, int phase, int color, int x, int y);          // type 8, 15 ticks
int BurstCharacter(BurstContext& ctx, int phase, int color, int x, int y,
                   const std::string& glyph);                                   // type 9, 27 ticks

// Type code -> routine and lifetime. Code 0 (dud) and unknown codes have no routine.
struct BurstTypeInfo {
  int code;
  const char* listNameUtf8;  // the name lists and the editor's grid hold
  int lifetime;              // ticks: phases 1 .. lifetime
  // The phase whose call first draws the burst: its break, in the tick the phase runs (phase p
  // runs in the (p - 1)-th tick after the launch tick). Every routine draws from its first call.
  int breakPhase = 1;
};
const BurstTypeInfo* FindBurstType(int code);  // 1..9, else nullptr
// Calls the type's routine; origins beyond +-kFarOrigin px are drawn as if at that distance.
inline constexpr int kFarOrigin = 1 << 24;
int RunBurst(BurstContext& ctx, int type, int phase, int color, int x, int y, const std::string& glyph);

}  // namespace tv
