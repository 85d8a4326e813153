#pragma once
// Onsets, tempo and beats of a music track, over aubio (onset detection functions, peak picking
// and its beat tracker), with our own refinement on top:
//  - onsets: aubio's spectral-flux detector, whose threshold and minimum gap were chosen by
//    measurement on tracks with known hits (steady drums, irregular rhythms, soft plucks over a
//    sustained chord and noise); aubio's default (HFC at 0.3) misses soft notes over a bed;
//  - tempo: aubio's estimate moves in steps of its hop (about 3 % at 120 BPM), so the beats it
//    finds are fitted to one straight grid (least squares, outliers dropped) and that grid again
//    to the onsets near it, which are placed to a few milliseconds;
//  - beats: aubio's beats, each moved onto the onset beside it when there is one, the gaps it
//    left (while it locks on at the start, or drops out) filled by the fitted period.
// Times are milliseconds from the track's first sample.
#include <cstddef>
#include <string>
#include <vector>

namespace tv::music {

inline constexpr int kAnalysisRate = 44100;  // samples a second the analysis expects

struct OnsetOptions {
  std::string method = "kl";  // an aubio onset method: hfc, energy, complex, phase, specdiff, kl, mkl, specflux
  float threshold = 0.2f;           // aubio's peak-picking threshold
  float minGapMs = 40.0f;           // two onsets at least this far apart
  float silenceDb = -60.0f;         // quieter frames have no onset
  int window = 1024;                // samples
  int hop = 256;                    // samples
};

struct BeatOptions {
  bool refine = true;  // false: aubio's beats and tempo as they come
  int window = 1024;
  int hop = 512;
};

struct BeatTrack {
  double bpm = 0;               // 0 when no tempo was found
  std::vector<double> beatsMs;  // ascending
};

// pcm: mono at `rate` (any; kAnalysisRate is what the defaults were chosen on).
std::vector<double> DetectOnsets(const std::vector<float>& pcm, int rate, const OnsetOptions& options = {});
// onsetsMs: the track's onsets (DetectOnsets), used to place the beats; may be empty.
BeatTrack TrackBeats(const std::vector<float>& pcm, int rate, const std::vector<double>& onsetsMs,
                     const BeatOptions& options = {});

// The share of found times that match a true time, each used once, within toleranceMs:
// 2 * hits / (found + truth); 1 when both are empty.
double FMeasure(const std::vector<double>& found, const std::vector<double>& truth, double toleranceMs);

}  // namespace tv::music
