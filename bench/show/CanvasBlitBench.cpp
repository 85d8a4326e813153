// Cost of showing a whole canvas at a display scale (the worst repaint: an exposure of a 4K
// screen). Arg: the scale; the canvas is 3840 x 2160 divided by it.
#include "CanvasBlit.h"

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
// drawn over the same). Arg: the scale. The per-tick cost of keeping the shared image the canvas enlarged.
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
