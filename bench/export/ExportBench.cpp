// Exporting a busy show: 60 s (1200 ticks) at 1280 x 720, a launch on every tick (RandSpeed 1),
// with its launch sounds, and 10 s (200 ticks) at 3840 x 2160, unscaled and at the display scale 2
// of such a screen. The export should take at most half the playing time (play_s); the 3840 x 2160
// export at most 400 MB (peak_MB, the process's peak memory: one frame and the encoders). Run one
// benchmark at a time (--benchmark_filter) for its own peak.
#include "Renderer.h"
#include "VideoExport.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

class SessionFrames : public tv::video::FrameSource {
 public:
  explicit SessionFrames(tv::render::RenderSession& s) : s_(s) {}
  void advance() override { s_.tick(); }
  const QImage& frame() const override { return s_.image(); }

 private:
  tv::render::RenderSession& s_;
};

void ExportBusyShow(benchmark::State& state, const char* file, int width, int height, int scale) {
  QTemporaryDir dir;
  QFile ini(dir.filePath("busy.ini"));
  ini.open(QIODevice::WriteOnly);
  ini.write("[Status]\r\nRandFlag=1\r\nRandSpeed=1\r\nTextFlag=1\r\nTextTime=5\r\n");
  ini.close();
  tv::render::RenderOptions o;
  o.width = width;
  o.height = height;
  o.scale = scale;
  o.ini = ini.fileName().toStdString();
  const int frames = static_cast<int>(state.range(0));
  for (auto _ : state) {
    tv::video::RecordingSoundPort cues;
    tv::render::RenderSession session(o, &cues);
    SessionFrames source(session);
    const auto r = tv::video::ExportVideo({dir.filePath(file), frames, true}, source, o.width, o.height, &cues);
    if (r.status != tv::video::ExportStatus::Done) state.SkipWithError(r.message.c_str());
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["play_s"] = frames / 20.0;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_ExportBusyShowMp4(benchmark::State& state) { ExportBusyShow(state, "busy.mp4", 1280, 720, 1); }
void BM_ExportBusyShowWebm(benchmark::State& state) { ExportBusyShow(state, "busy.webm", 1280, 720, 1); }
void BM_ExportBusyShowMp4FourK(benchmark::State& state) {
  ExportBusyShow(state, "busy.mp4", 3840, 2160, static_cast<int>(state.range(1)));
}

BENCHMARK(BM_ExportBusyShowMp4)->Arg(1200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ExportBusyShowWebm)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
// Args: ticks, display scale.
BENCHMARK(BM_ExportBusyShowMp4FourK)->Args({200, 1})->Args({200, 2})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
