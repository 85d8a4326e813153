// Exporting a busy show: 60 s (1200 ticks) at 1280 x 720, a launch on every tick (RandSpeed 1),
// with its launch sounds, and 10 s (200 ticks) at 3840 x 2160, unscaled and at the display scale 2
// of such a screen. The export should take at most half the playing time (play_s); the 3840 x 2160
// export at most 400 MB (peak_MB, the process's peak memory: one frame and the encoders). Run one
// benchmark at a time (--benchmark_filter) for its own peak.
//
// BM_FourKWebmAgainstMp4 runs tarvelle-render (TARVELLE_RENDER, default the build's) as a child
// for each 3840 x 2160 export, MP4 then WebM, so that each has a peak of its own in one run:
// webm_MB and mp4_MB are the children's peaks, webm_vs_mp4 the WebM export's time over the MP4
// export's (a ratio: the machine's speed cancels out). The VP9 encoder of libvpx zeroes a token
// buffer of 48 bytes a pixel when it opens, whatever its settings (381 MB at 3840 x 2160), and
// holds some 150 MB of frame buffers besides: that is its floor, above the MP4 export's. Measured
// with libvpx 1.12 alone (a program that opens it through libavcodec with the export's settings
// and encodes black frames): 444 MB once open, 606 MB after the first frame, 655 MB from the
// twentieth on with 8 threads (612 MB with 1, 631 MB with 4); tile columns, the lag and row-mt
// change nothing. The export's own share above it is the process with its libraries (some 40 MB),
// the canvas (33 MB) and the two pictures it converts into in turn (25 MB); with one picture the
// WebM export took 1.2 x as long.
#include "Renderer.h"
#include "VideoExport.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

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

struct ChildExport {
  bool ok = false;
  double seconds = 0;
  double peakMb = 0;
};

// tarvelle-render --size 3840x2160 --ticks N --ini busy --video file, as a child: its time and peak.
ChildExport RenderInChild(const QString& ini, const QString& video, int ticks) {
  const char* exe = std::getenv("TARVELLE_RENDER");
  std::vector<std::string> args = {exe && *exe ? exe : TARVELLE_RENDER_EXE, "--size", "3840x2160", "--ticks",
                                   std::to_string(ticks), "--ini", ini.toStdString(), "--video", video.toStdString()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ChildExport r;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return r;
  int status = 0;
  rusage u{};
  if (wait4(pid, &status, 0, &u) != pid) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.peakMb = static_cast<double>(u.ru_maxrss) / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

void BM_FourKWebmAgainstMp4(benchmark::State& state) {
  QTemporaryDir dir;
  QFile ini(dir.filePath("busy.ini"));
  ini.open(QIODevice::WriteOnly);
  ini.write("[Status]\r\nRandFlag=1\r\nRandSpeed=1\r\nTextFlag=1\r\nTextTime=5\r\n");
  ini.close();
  const int ticks = static_cast<int>(state.range(0));
  double mp4s = 0, webms = 0, mp4Mb = 0, webmMb = 0;
  for (auto _ : state) {
    const ChildExport mp4 = RenderInChild(ini.fileName(), dir.filePath("busy.mp4"), ticks);
    const ChildExport webm = RenderInChild(ini.fileName(), dir.filePath("busy.webm"), ticks);
    if (!mp4.ok || !webm.ok) {
      state.SkipWithError("tarvelle-render failed");
      break;
    }
    mp4s += mp4.seconds;
    webms += webm.seconds;
    mp4Mb = std::max(mp4Mb, mp4.peakMb);
    webmMb = std::max(webmMb, webm.peakMb);
  }
  state.counters["mp4_MB"] = mp4Mb;
  state.counters["webm_MB"] = webmMb;
  state.counters["webm_vs_mp4"] = mp4s > 0 ? webms / mp4s : 0;
  state.counters["play_s"] = ticks / 20.0;
}

BENCHMARK(BM_ExportBusyShowMp4)->Arg(1200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ExportBusyShowWebm)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
// Args: ticks, display scale.
BENCHMARK(BM_ExportBusyShowMp4FourK)->Args({200, 1})->Args({200, 2})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FourKWebmAgainstMp4)->Arg(200)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
