#pragma once
// Onsets, tempo and beats of a music track, over aubio (onset detection functions, peak picking,
// the phase vocoder), with our own beat tracking on top. The choices were made on real music
// (pieces rendered from MIDI files, scored against their notes and tempo maps; see
// bench/music/RealBench.cpp), some pieces held out:
//  - onsets: aubio's high-frequency-content detector at its own settings, joined by its
//    spectral-flux detector over a longer window where that one hears a note the first did not
//    (fast runs, dense textures), each onset kept only where the flux of the log-compressed
//    spectrum against the loudest neighbour bin a frame before shows something clearly new (a
//    note, however soft, adds partials; a reverb tail or a ringing cymbal only decays);
//  - tempo: local, from the autocorrelation of that flux (low bins weighed up) in windows of
//    six seconds, read at each candidate period and twice that, scaled by how strongly it
//    recurs at the bar (four periods: a 3-3-2 figure recurs at its dotted pulse within the bar,
//    not at four of those), weighed by how readily people
//    tap at that tempo (around 110 BPM), and followed through the track by a Viterbi path;
//    where that path changes tempo, each stretch between the changes is tried at 3:2, 4:3 (and
//    2:1 where that brings it nearer to its neighbours) of its pulse and the reading whose beats
//    land on the most novelty kept (a real change of tempo keeps the metrical level);
//  - beats: dynamic programming over the flux with the local period, moved onto a close onset;
//    where the offbeats carry as many notes as the beats, stretches of beats moved onto the
//    moments where the harmony changes (pitch classes from the same spectra), never off the
//    moments where the low bins bring more (a kick, a bass note);
//    beat agents over the onsets alone (OnsetAgents.h) take over a stretch of the local tempo
//    where they read the same pulse and land on clearly more salient onsets;
//    none where no note has begun for a while (rests, leading and trailing silence), none where
//    the level has stayed far below the loud passages, and none past the music's end (the last
//    moment the level comes near the loud passages: what follows is release and reverb).
// Times are milliseconds from the track's first sample.
#include <cstddef>
#include <string>
#include <vector>

namespace tv::music {

inline constexpr int kAnalysisRate = 44100;  // samples a second the analysis expects

struct OnsetOptions {
  // The main detector, at aubio's own settings for it: high-frequency content hears the soft
  // notes of a piano under sustain, and a drum's decay does not fool it.
  std::string method = "hfc";  // an aubio onset method: hfc, energy, complex, phase, specdiff, kl, mkl, specflux
  float threshold = 0.058f;    // aubio's peak-picking threshold
  int window = 512;            // samples
  // A second detector whose onsets join the main one's where it found none near: spectral flux
  // over a longer window hears the notes of fast runs and of dense textures that the main one
  // merges. Empty: none.
  std::string second = "specflux";
  float secondThreshold = 0.3f;
  int secondWindow = 1024;
  float minGapMs = 50.0f;      // two onsets of one detector at least this far apart
  float silenceDb = -70.0f;    // quieter frames have no onset
  int hop = 256;               // samples
  // An onset is kept where the flux of the log spectrum (against the loudest neighbour bin a
  // frame before) comes to this share of the loud frames' near it; 0 keeps every onset.
  float gate = 0.5f;
};

struct BeatOptions {
  bool refine = true;  // false: aubio's own beat tracker and tempo as they come (for comparison)
  int window = 1024;
  int hop = 512;
};

// From `ms` on the music goes at `bpm`.
struct TempoChange {
  double ms = 0;
  double bpm = 0;
};

struct BeatTrack {
  double bpm = 0;               // the main tempo (the one that lasts longest); 0 when none was found
  std::vector<double> beatsMs;  // ascending
  std::vector<TempoChange> tempoMap;  // ascending; empty when no tempo was found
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
