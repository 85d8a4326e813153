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

namespace {

void BM_OnsetsOfFiveMinuteSong(benchmark::State& state) {
  const auto& song = FiveMinuteSong();
  for (auto _ : state) benchmark::DoNotOptimize(DetectOnsets(song.pcm, song.rate).size());
}
BENCHMARK(BM_OnsetsOfFiveMinuteSong)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BeatsOfFiveMinuteSong(benchmark::State& state) {
  const auto& song = FiveMinuteSong();
  const std::vector<double> onsets = DetectOnsets(song.pcm, song.rate);
  for (auto _ : state) benchmark::DoNotOptimize(TrackBeats(song.pcm, song.rate, onsets).bpm);
}
BENCHMARK(BM_BeatsOfFiveMinuteSong)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

#ifdef TARVELLE_BENCH_DECODE
#include "AudioFiles.h"
#include "MusicDecoder.h"

#include <filesystem>

namespace {

// Decoding and analysing together, from a five-minute FLAC file: what attaching music costs.
void BM_DecodeAndAnalyseFiveMinuteFlac(benchmark::State& state) {
  const auto file = std::filesystem::temp_directory_path() / "tarvelle-bench-song.flac";
  if (!tv::music::testing::EncodeAudioFile(file, "flac", FiveMinuteSong().pcm, kAnalysisRate).empty()) {
    state.SkipWithError("no FLAC encoder");
    return;
  }
  for (auto _ : state) {
    const DecodedMusic music = DecodeMusicFile(file, kAnalysisRate);
    const std::vector<double> onsets = DetectOnsets(music.samples, music.sampleRate);
    benchmark::DoNotOptimize(TrackBeats(music.samples, music.sampleRate, onsets).bpm);
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_DecodeAndAnalyseFiveMinuteFlac)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
#endif
