// Measures the onset methods and thresholds of the analysis, and the tempo and beats with and
// without the refinement, on the synthetic tracks with known hits; prints one table per question.
// The defaults of MusicAnalysis.h were chosen from this table.
#include "MusicAnalysis.h"
#include "SyntheticTracks.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace tv::music;
using namespace tv::music::testing;

int main() {
  constexpr int rate = kAnalysisRate;
  const std::vector<SyntheticTrack> tracks = {SteadyDrums(120, 30, rate), IrregularRhythm(30, rate),
                                              SoftPlucks(100, 30, rate)};
  std::printf("onsets: F-measure within 50 ms (steady drums / irregular rhythm / soft plucks)\n");
  for (const char* method : {"hfc", "energy", "complex", "phase", "specdiff", "kl", "mkl", "specflux"}) {
    for (float threshold : {0.1f, 0.2f, 0.25f, 0.3f, 0.5f}) {
      OnsetOptions o;
      o.method = method;
      o.threshold = threshold;
      std::printf("  %-9s %.2f ", method, threshold);
      double worst = 1;
      for (const SyntheticTrack& t : tracks) {
        const double f = FMeasure(DetectOnsets(t.pcm, rate, o), t.onsetsMs, 50);
        worst = std::min(worst, f);
        std::printf(" %.3f", f);
      }
      std::printf("   worst %.3f\n", worst);
    }
  }
  std::printf("\ntempo and beats (BPM error; beats F-measure within 50 ms), aubio alone / refined\n");
  for (double bpm : {87.0, 100.0, 120.0, 128.0, 137.5, 150.0}) {
    for (const SyntheticTrack& t : {SteadyDrums(bpm, 30, rate), Song(bpm, 30, rate)}) {
      const std::vector<double> onsets = DetectOnsets(t.pcm, rate);
      BeatOptions raw;
      raw.refine = false;
      const BeatTrack a = TrackBeats(t.pcm, rate, onsets, raw), b = TrackBeats(t.pcm, rate, onsets);
      std::printf("  %-13s %6.1f BPM: aubio %+6.2f BPM F %.3f   refined %+6.2f BPM F %.3f\n", t.name.c_str(), bpm,
                  a.bpm - bpm, FMeasure(a.beatsMs, t.beatsMs, 50), b.bpm - bpm, FMeasure(b.beatsMs, t.beatsMs, 50));
    }
  }
  return 0;
}
