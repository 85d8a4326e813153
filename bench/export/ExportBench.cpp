// Exporting a busy show: 60 s (1200 ticks) at 1280 x 720, a launch on every tick (RandSpeed 1),
// with its launch sounds. The playing time is 60 s; the export should take at most half of it.
// Also reports the process's peak memory, which stays that of one frame and the encoders.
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

void ExportBusyShow(benchmark::State& state, const char* file) {
  QTemporaryDir dir;
  QFile ini(dir.filePath("busy.ini"));
  ini.open(QIODevice::WriteOnly);
  ini.write("[Status]\r\nRandFlag=1\r\nRandSpeed=1\r\nTextFlag=1\r\nTextTime=5\r\n");
  ini.close();
  tv::render::RenderOptions o;
  o.width = 1280;
  o.height = 720;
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

void BM_ExportBusyShowMp4(benchmark::State& state) { ExportBusyShow(state, "busy.mp4"); }
void BM_ExportBusyShowWebm(benchmark::State& state) { ExportBusyShow(state, "busy.webm"); }

BENCHMARK(BM_ExportBusyShowMp4)->Arg(1200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ExportBusyShowWebm)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
