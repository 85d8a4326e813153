#pragma once
// The drawing state one window hands to its burst routines: its canvas, random source, sound
// port and glyph raster, its copy of the launch sounds and its variant. The show window and the
// editor preview each own one; nothing here is global, so two engines run side by side.
#include "Canvas.h"
#include "GlyphRaster.h"
#include "RandomSource.h"
#include "SoundPort.h"

#include <array>
#include <cstdint>
#include <string>

namespace tv {

// Launch sounds, indexed by burst type 1..9 (index 0 unused).
struct BurstSounds {
  std::array<std::string, 10> file{};  // Shift-JIS paths
  std::array<bool, 10> on{};
  bool wait = false;  // "Next": a cue does not cut off a sound that is still playing
};

enum class EngineVariant {
  Show,    // screen pixels; erase passes skipped in diagnostic mode
  Editor,  // preview: always erases, points scaled by scaleX/scaleY percent, willow's own pairing
};

struct BurstContext {
  Canvas* canvas = nullptr;
  RandomSource* random = nullptr;
  SoundPort* sound = nullptr;  // null: silent
  GlyphRaster* raster = nullptr;
  BurstSounds sounds;
  EngineVariant variant = EngineVariant::Show;
  bool diagnosticMode = false;  // show only: no erase passes, slot count written on resize
  int32_t scaleX = 100;         // editor only: PreviewScaleX, percent
  int32_t scaleY = 100;         // editor only: PreviewScaleY, percent

  bool erases() const { return variant == EngineVariant::Editor || !diagnosticMode; }
  bool isEditor() const { return variant == EngineVariant::Editor; }

  // Editor scaling of a complete coordinate: v * scale div 100, 64-bit product, truncated toward 0.
  int mapX(int x) const { return isEditor() ? scaled(x, scaleX) : x; }
  int mapY(int y) const { return isEditor() ? scaled(y, scaleY) : y; }
  // Held within +-2^30 so that an absurd factor cannot wrap a far point onto the preview.
  static int scaled(int v, int32_t percent) {
    const int64_t p = int64_t{v} * percent / 100;
    return static_cast<int>(p < -(int64_t{1} << 30) ? -(int64_t{1} << 30) : p > (int64_t{1} << 30) ? (int64_t{1} << 30) : p);
  }

  void glyph(int x, int y, Glyph g) { canvas->glyphOut(mapX(x), mapY(y), g); }
  void line(int x0, int y0, int x1, int y1) {
    canvas->moveTo(mapX(x0), mapY(y0));
    canvas->lineTo(mapX(x1), mapY(y1));
  }
};

// Skeleton step 2: rainbow (9) becomes a fresh random code 1..7 for this call; others unchanged.
int ResolveRainbow(BurstContext& ctx, int colorCode);

// The launch cue of a burst type (1..9): plays SoundFile[type] when SoundOn[type]; with the wait
// flag the cue is skipped while another sound still plays, without it it cuts that sound off.
void PlayBurstSound(BurstContext& ctx, int type);

}  // namespace tv
