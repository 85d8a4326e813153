// tarvelle-bench-engine: one tick of a crowded show, the first tick of a list of many Time-0 rows,
// and one glyph cell by each path.
#include "BurstSlots.h"
#include "Bursts.h"
#include "FontList.h"
#include "MtRandom.h"
#include "QtGlyphRaster.h"
#include "RasterCanvas.h"
#include "SjisText.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <random>

namespace tv {
namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// 1000 live bursts of every type, colour (rainbow included) and phase, spread over the screen.
void FillHeavyScene(TBurstSlots& table, std::mt19937& gen) {
  const std::string special = Sjis("☆");
  const std::string banner[3] = {Sjis("火"), Sjis("Ａ"), Sjis("花")};
  table.ResetSlots();
  for (int n = 0; n < 1000; ++n) {
    const int i = table.ClaimFreeSlot();
    const auto s = static_cast<size_t>(i);
    const int type = 1 + n % 9;
    table.BurstType[s] = type;
    table.Color[s] = 1 + static_cast<int>(gen() % 9);
    table.X[s] = static_cast<int>(gen() % kWidth);
    table.Y[s] = static_cast<int>(gen() % kHeight);
    table.Phase[s] = 1 + static_cast<int>(gen() % static_cast<unsigned>(FindBurstType(type)->lifetime - 1));
    table.Glyph[s] = type == 9 ? banner[n % 3] : special;
  }
}

void BM_TickHeavyScene(benchmark::State& state) {
  RasterCanvas canvas(QSize(kWidth, kHeight), ShowCanvasFont());
  QtGlyphRaster raster(FontForName(Sjis("ＭＳ ゴシック"), kDefaultFontPixels));
  MtRandom random(1);
  BurstContext ctx;
  ctx.canvas = &canvas;
  ctx.random = &random;
  ctx.raster = &raster;
  TBurstSlots table(ctx);
  std::mt19937 gen(42);
  FillHeavyScene(table, gen);
  const TBurstSlots scene = table;  // every tick starts from the same 1000 phases
  int64_t live = 0;
  for (auto _ : state) {
    state.PauseTiming();
    table.Phase = scene.Phase;
    table.Top = scene.Top;
    table.BurstType = scene.BurstType;
    table.Color = scene.Color;
    table.X = scene.X;
    table.Y = scene.Y;
    table.Glyph = scene.Glyph;
    state.ResumeTiming();
    table.AdvanceBursts();
    benchmark::DoNotOptimize(canvas.image().constBits());
    (void)canvas.takeDirtyRegion();
    live += 1000;
  }
  state.counters["bursts/s"] = benchmark::Counter(static_cast<double>(live), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickHeavyScene)->Unit(benchmark::kMillisecond);

// A list whose rows all have Time 0 goes up in one tick: every row claims a slot, then the advance
// draws every peony's first frame. Arg: the number of rows.
void LaunchTimeZeroPeonies(TBurstSlots& table, int rows, std::mt19937& gen) {
  for (int n = 0; n < rows; ++n) {
    const int i = table.ClaimFreeSlot();
    if (i < 0) continue;
    const auto s = static_cast<size_t>(i);
    table.BurstType[s] = 3;
    table.Color[s] = 1 + static_cast<int>(gen() % 7);
    table.X[s] = static_cast<int>(gen() % kWidth);
    table.Y[s] = static_cast<int>(gen() % kHeight);
  }
}

// The benchmark's loop: each pass empties the table (not timed), launches `rows` Time-0 peonies, then
// does `rest`.
template <typename Rest>
void TimeZeroLaunches(benchmark::State& state, TBurstSlots& table, int rows, Rest rest) {
  for (auto _ : state) {
    state.PauseTiming();
    table.ResetSlots();
    std::mt19937 gen(5);
    state.ResumeTiming();
    LaunchTimeZeroPeonies(table, rows, gen);
    rest();
  }
}

void BM_FirstTickOfTimeZeroPeonies(benchmark::State& state) {
  RasterCanvas canvas(QSize(kWidth, kHeight), ShowCanvasFont());
  MtRandom random(1);
  BurstContext ctx;
  ctx.canvas = &canvas;
  ctx.random = &random;
  TBurstSlots table(ctx);
  const int rows = static_cast<int>(state.range(0));
  TimeZeroLaunches(state, table, rows, [&] {
    table.AdvanceBursts();
    benchmark::DoNotOptimize(canvas.takeDirtyRegion());
  });
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirstTickOfTimeZeroPeonies)->Arg(25000)->Arg(400000)->Unit(benchmark::kMillisecond);

// The launches of that tick alone: what the slot search costs.
void BM_ClaimSlotsForTimeZeroRows(benchmark::State& state) {
  BurstContext ctx;
  TBurstSlots table(ctx);
  const int rows = static_cast<int>(state.range(0));
  TimeZeroLaunches(state, table, rows, [&] { benchmark::DoNotOptimize(table.Phase.data()); });
  state.counters["claims/s"] = benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClaimSlotsForTimeZeroRows)->Arg(25000)->Arg(400000)->Unit(benchmark::kMillisecond);

// The same 1024 cells (glyphs, colours, positions) for both paths, on one image.
struct CellScript {
  CellScript() {
    std::mt19937 gen(7);
    for (auto& c : cells) {
      c.x = static_cast<int>(gen() % kWidth) - 6;
      c.y = static_cast<int>(gen() % kHeight) - 6;
      c.glyph = static_cast<Glyph>(gen() % 4);
      const auto v = static_cast<uint8_t>(gen() % 256);
      c.color = gen() % 4 == 0 ? kBlack : Rgb{v, static_cast<uint8_t>(255 - v), 128};
    }
  }
  struct Cell {
    int x, y;
    Glyph glyph;
    Rgb color;
  };
  std::array<Cell, 1024> cells;
};

template <bool Fast>
void GlyphCells(benchmark::State& state) {
  static const CellScript script;
  RasterCanvas canvas(QSize(kWidth, kHeight), ShowCanvasFont());
  size_t i = 0;
  for (auto _ : state) {
    const auto& c = script.cells[i++ & 1023];
    canvas.setFontColor(c.color);
    if constexpr (Fast) {
      canvas.glyphOut(c.x, c.y, c.glyph);
    } else {
      canvas.glyphOutTextPath(c.x, c.y, c.glyph);
    }
  }
  benchmark::DoNotOptimize(canvas.image().constBits());
  state.SetItemsProcessed(state.iterations());
}

void BM_GlyphCellFast(benchmark::State& state) { GlyphCells<true>(state); }
void BM_GlyphCellTextPath(benchmark::State& state) { GlyphCells<false>(state); }
BENCHMARK(BM_GlyphCellFast);
BENCHMARK(BM_GlyphCellTextPath);

}  // namespace
}  // namespace tv

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
