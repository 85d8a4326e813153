// A five-minute song analysed on one core: onsets, then tempo and beats (target: 2 s in all).
#include "MusicAnalysis.h"
#include "SyntheticTracks.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tv::music;

const testing::SyntheticTrack& FiveMinuteSong() {
  static const testing::SyntheticTrack song = testing::Song(123, 300, kAnalysisRate);
  return song;
}

void BM_AnalyseFiveMinuteSong(benchmark::State& state) {
  const auto& song = FiveMinuteSong();
  for (auto _ : state) {
    const std::vector<double> onsets = DetectOnsets(song.pcm, song.rate);
    const BeatTrack beats = TrackBeats(song.pcm, song.rate, onsets);
    benchmark::DoNotOptimize(beats.bpm);
  }
  state.SetLabel("300 s of music at 44.1 kHz");
}
BENCHMARK(BM_AnalyseFiveMinuteSong)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
