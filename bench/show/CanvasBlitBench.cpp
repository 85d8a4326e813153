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

}  // namespace
