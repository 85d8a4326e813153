// Cost of showing a whole canvas at a display scale (the worst repaint: an exposure of a 4K
// screen). Arg: the scale; the canvas is 3840 x 2160 divided by it.
#include "CanvasBlit.h"
#include "FontList.h"
#include "MtRandom.h"
#include "PresentedRects.h"
#include "QtGlyphRaster.h"
#include "RasterCanvas.h"
#include "Settings.h"
#include "ShowSession.h"
#include "SjisText.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

void BM_BlitWholeCanvasOntoFourK(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  QImage canvas(3840 / scale, 2160 / scale, QImage::Format_RGB32);
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) canvas.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
  QImage screen(3840, 2160, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&screen);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    tv::BlitCanvas(p, canvas, canvas.rect(), scale, 1.0);
    p.end();
    benchmark::DoNotOptimize(screen.constBits());
  }
  state.SetItemsProcessed(state.iterations() * 3840 * 2160);
}
BENCHMARK(BM_BlitWholeCanvasOntoFourK)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// A busy tick of the scaled show on a 3840 x 2160 screen: the tiles it marks cover most of the
// 1920 x 1080 canvas, and some 60,000 pixels in them really change, in runs (dots moved, cells
// drawn over the same). Arg: the scale. The per-tick cost of keeping the shared image the canvas
// enlarged when only the tiles are known (compared with a copy of the canvas).
void BM_EnlargeChangedOfABusyTick(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  QImage canvas(3840 / scale, 2160 / scale, QImage::Format_RGB32);
  canvas.fill(Qt::black);
  QImage target(3840, 2160, QImage::Format_RGB32);
  tv::CanvasEnlarger enlarger;
  enlarger.enlargeAll(target, canvas, scale);
  const QRegion marked(QRect(0, 0, canvas.width(), canvas.height() * 7 / 8));
  uint32_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    for (int k = 0; k < 10000; ++k) {  // in runs of 6, as glyph rows and dots change
      seed = seed * 1103515245u + 12345u;
      const int x = static_cast<int>((seed >> 8) % static_cast<uint32_t>(canvas.width() - 6));
      const int y = static_cast<int>((seed >> 4) % static_cast<uint32_t>(canvas.height() * 7 / 8));
      for (int i = 0; i < 6; ++i) canvas.setPixel(x + i, y, (seed & 1) ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(enlarger.enlargeChanged(target, canvas, marked, scale));
  }
}
BENCHMARK(BM_EnlargeChangedOfABusyTick)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

// The scaled show's presenting of a real busy tick on a 3840 x 2160 screen: a 1920 x 1080 canvas
// launching on every tick (RandSpeed 1), past its first 300 ticks; timed is what the direct
// presenter does per tick: find and enlarge what changed, and choose the rectangles to send.
// Arg 0: the changed pixels looked for in the tick's dirty region (its tiles, banded), compared
// with a copy; arg 1: the canvas's changed runs enlarged as they are. Counters: canvas pixels
// looked at, device pixels and rectangles sent.
void BM_PresentBusyScaledTick(benchmark::State& state) {
  const bool runs = state.range(0) == 1;
  constexpr int kScale = 2, kWidth = 1920, kHeight = 1080;
  tv::ShowSettings s = tv::DefaultShowSettings("/nowhere/");
  s.RandSpeed = 1;
  for (int t = 1; t <= 9; ++t) s.sound.play[t] = false;
  tv::RasterCanvas canvas(QSize(kWidth, kHeight), tv::ShowCanvasFont());
  tv::MtRandom random(7);
  tv::QtGlyphRaster raster(tv::FontForName(tv::Sjis("ＭＳ ゴシック"), 12));
  tv::ShowSession show(s, tv::ShowEnvironment{&canvas, &random, nullptr, &raster}, kWidth, kHeight);
  show.Activate(true);
  for (int k = 0; k < 300; ++k) show.TimFireTimer();
  QImage frame(canvas.image().size() * kScale, QImage::Format_RGB32);
  tv::CanvasEnlarger enlarger;
  enlarger.enlargeAll(frame, canvas.image(), kScale);
  (void)canvas.takeDirtyRegion();
  (void)canvas.takeChangedRuns();
  double compared = 0, sent = 0, rects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    show.TimFireTimer();
    const QRegion region = canvas.takeDirtyRegion();
    const std::vector<tv::PixelRun> changedRuns = canvas.takeChangedRuns();
    if (runs) {
      for (const tv::PixelRun& r : changedRuns) compared += r.w;
    } else {
      for (const QRect& r : region) compared += static_cast<double>(r.width()) * r.height();
    }
    state.ResumeTiming();
    const QRegion changed = runs ? enlarger.enlargeRuns(frame, canvas.image(), changedRuns, kScale)
                                 : enlarger.enlargeChanged(frame, canvas.image(), region, kScale);
    for (const QRect& r : tv::PresentedRects(tv::EnlargedRegion(changed, kScale), frame.rect(), tv::kScaledJoinGap)) {
      sent += static_cast<double>(r.width()) * r.height();
      ++rects;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["looked_at_px"] = compared / n;
  state.counters["sent_px"] = sent / n;
  state.counters["sent_rects"] = rects / n;
}
BENCHMARK(BM_PresentBusyScaledTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
