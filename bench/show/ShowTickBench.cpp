// Cost of one show tick on the real raster canvas (the frame period is 50 ms).
#include "FontList.h"
#include "MtRandom.h"
#include "QtGlyphRaster.h"
#include "RasterCanvas.h"
#include "Settings.h"
#include "ShowSession.h"
#include "SjisText.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// A show launching on every tick (RandSpeed 1) with the banner on, run until the number of live
// bursts has levelled off, then timed tick by tick.
void BM_BusyShowTick(benchmark::State& state) {
  tv::ShowSettings s = tv::DefaultShowSettings("/nowhere/");
  s.RandSpeed = static_cast<int32_t>(state.range(0));
  s.TextFlag = true;
  s.TextTime = 5;
  for (int t = 1; t <= 9; ++t) s.sound.play[t] = false;
  tv::RasterCanvas canvas(QSize(1024, 768), tv::ShowCanvasFont());
  tv::MtRandom random(7);
  tv::QtGlyphRaster raster(tv::FontForName(tv::Sjis("ＭＳ ゴシック"), 12));
  tv::ShowSession show(s, tv::ShowEnvironment{&canvas, &random, nullptr, &raster}, 1024, 768);
  show.Activate(true);
  for (int k = 0; k < 300; ++k) show.TimFireTimer();
  for (auto _ : state) {
    show.TimFireTimer();
    benchmark::DoNotOptimize(canvas.takeDirtyRegion());
  }
  state.counters["live_slots"] = show.burstSlots().size();
}
BENCHMARK(BM_BusyShowTick)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
