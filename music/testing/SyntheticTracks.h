#pragma once
// Music with known hits, made here sample by sample, for the analysis' tests, its benchmark and
// the measurement of its methods: every hit's start and every beat is known to the sample.
#include <cstdint>
#include <string>
#include <vector>

namespace tv::music::testing {

struct SyntheticTrack {
  std::string name;
  std::vector<float> pcm;        // mono, -1..1
  int rate = 0;
  std::vector<double> onsetsMs;  // start of every hit or note
  std::vector<double> beatsMs;   // the beat grid (empty for music without a steady beat)
  double bpm = 0;                // 0 without a steady beat
};

// Kick on beats 1 and 3, snare on 2 and 4, a closed hi-hat on every eighth, from 0.5 s on.
SyntheticTrack SteadyDrums(double bpm, double seconds, int rate, uint32_t seed = 1);
// Drum hits of every kind and loudness at gaps drawn from 120..700 ms: no beat.
SyntheticTrack IrregularRhythm(double seconds, int rate, uint32_t seed = 2);
// Soft plucked notes (a fifth of the chord's level) on an eighth-note grid with rests, over a
// sustained four-note chord and white noise.
SyntheticTrack SoftPlucks(double bpm, double seconds, int rate, uint32_t seed = 3);
// A song: the drums, the plucks and the chord together (for the speed of the analysis).
SyntheticTrack Song(double bpm, double seconds, int rate, uint32_t seed = 4);

// A click (5 ms of a 2 kHz tone at 0.9, starting at its peak) at each of the times, in silence:
// for timing checks; lossy codecs keep it.
std::vector<float> Clicks(const std::vector<double>& timesMs, double seconds, int rate);

}  // namespace tv::music::testing
