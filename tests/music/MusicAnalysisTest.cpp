#include "MusicAnalysis.h"
#include "RowName.h"
#include "SyntheticTracks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace tv::music {
namespace {

using testing::SyntheticTrack;
using tv::testsupport::PrintTo;  // table rows print as their names

constexpr int kRate = kAnalysisRate;

struct TrackCase {
  const char* name;
  std::function<SyntheticTrack()> make;
};

class OnsetsOfKnownHits : public ::testing::TestWithParam<TrackCase> {};

TEST_P(OnsetsOfKnownHits, FMeasureWithin50msAtLeast095) {
  const SyntheticTrack track = GetParam().make();
  const std::vector<double> found = DetectOnsets(track.pcm, track.rate);
  EXPECT_GE(FMeasure(found, track.onsetsMs, 50), 0.95) << found.size() << " found, " << track.onsetsMs.size() << " true";
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, OnsetsOfKnownHits,
    ::testing::Values(TrackCase{"SteadyDrums120", [] { return testing::SteadyDrums(120, 20, kRate); }},
                      TrackCase{"SteadyDrums87", [] { return testing::SteadyDrums(87, 20, kRate, 7); }},
                      TrackCase{"IrregularRhythm", [] { return testing::IrregularRhythm(30, kRate); }},
                      TrackCase{"IrregularRhythmOtherSeed", [] { return testing::IrregularRhythm(30, kRate, 11); }},
                      TrackCase{"SoftPlucksOverAChord", [] { return testing::SoftPlucks(100, 30, kRate); }},
                      TrackCase{"SoftPlucksFaster", [] { return testing::SoftPlucks(132, 30, kRate, 5); }}),
    [](const auto& info) { return std::string(info.param.name); });

// High-frequency content alone at the threshold aubio's tool names as its default (0.3) hears too
// few of the soft notes: the reason the analysis keeps it at the library's own lower threshold.
// Kept as a test so that a change of the track that made it easy would show.
TEST(Onsets, SoftPlucksDefeatAubiosDefault) {
  const SyntheticTrack track = testing::SoftPlucks(100, 30, kRate);
  OnsetOptions aubioDefault;
  aubioDefault.method = "hfc";
  aubioDefault.threshold = 0.3f;
  aubioDefault.second = "";
  aubioDefault.gate = 0;
  EXPECT_LT(FMeasure(DetectOnsets(track.pcm, track.rate, aubioDefault), track.onsetsMs, 50), 0.9);
}

struct TempoCase {
  const char* name;
  std::function<SyntheticTrack()> make;
};

class BeatsOfASteadyTempo : public ::testing::TestWithParam<TempoCase> {};

// Above 140 BPM a listener may as well tap every other beat (the tracker's preference lies near
// 110 BPM): there the half tempo counts too, its beats all on true beats.
TEST_P(BeatsOfASteadyTempo, TempoWithinOneBpmAndBeatsFMeasureAtLeast09) {
  const SyntheticTrack track = GetParam().make();
  const BeatTrack beats = TrackBeats(track.pcm, track.rate, DetectOnsets(track.pcm, track.rate));
  if (track.bpm > 140 && std::abs(beats.bpm - track.bpm / 2) <= 1.0) {
    const double f = FMeasure(beats.beatsMs, track.beatsMs, 50);
    const double precision = f * static_cast<double>(beats.beatsMs.size() + track.beatsMs.size()) / 2 /
                             static_cast<double>(std::max<size_t>(1, beats.beatsMs.size()));
    EXPECT_GE(precision, 0.9) << "half-tempo beats off the true beats";
  } else {
    EXPECT_NEAR(beats.bpm, track.bpm, 1.0);
    EXPECT_GE(FMeasure(beats.beatsMs, track.beatsMs, 50), 0.9) << beats.beatsMs.size() << " beats found";
  }
  EXPECT_TRUE(std::is_sorted(beats.beatsMs.begin(), beats.beatsMs.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, BeatsOfASteadyTempo,
    ::testing::Values(TempoCase{"Drums87", [] { return testing::SteadyDrums(87, 30, kRate); }},
                      TempoCase{"Drums100", [] { return testing::SteadyDrums(100, 30, kRate); }},
                      TempoCase{"Drums128", [] { return testing::SteadyDrums(128, 30, kRate); }},
                      TempoCase{"Drums150", [] { return testing::SteadyDrums(150, 30, kRate); }},
                      TempoCase{"Song87", [] { return testing::Song(87, 30, kRate); }},
                      TempoCase{"Song137_5", [] { return testing::Song(137.5, 30, kRate); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Comping piano: a chord on every eighth, the offbeats struck twice as hard as the beats (as
// many notes off the beat as on it, and louder), the chord changing only on the beats, its bass
// note struck on the beats alone. The harmony, not the loudness, says where the beat is.
SyntheticTrack ChordsChangingOnTheBeat(double bpm, double seconds) {
  SyntheticTrack t;
  t.rate = kRate;
  t.bpm = bpm;
  t.pcm.assign(static_cast<size_t>(seconds * kRate), 0.0f);
  // Two chords (MIDI notes) with no pitch class in common, C and F sharp major, by turns a beat
  // each: a bass note and three above it.
  const int chords[][4] = {{48, 64, 67, 72}, {42, 66, 70, 73}};
  const double beatS = 60.0 / bpm;
  auto strike = [&](double atS, int note, double level, double decay) {
    const double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    const size_t from = static_cast<size_t>(atS * kRate);
    const size_t length = static_cast<size_t>(0.95 * beatS * kRate);
    for (size_t i = 0; i < length && from + i < t.pcm.size(); ++i) {
      const double s = static_cast<double>(i) / kRate;
      const double env = level * std::exp(-s * decay) * std::min(1.0, s / 0.003) * std::min(1.0, (length - i) / (0.01 * kRate));
      double v = 0;
      for (int h = 1; h <= 4; ++h) v += std::sin(2 * M_PI * hz * h * s) / (h * h);
      t.pcm[from + i] += static_cast<float>(env * v);
    }
  };
  int beat = 0;
  for (double at = 0.5; at + beatS < seconds - 0.5; at += beatS, ++beat) {
    const int* chord = chords[beat % 2];
    t.beatsMs.push_back(at * 1000);
    t.onsetsMs.push_back(at * 1000);
    t.onsetsMs.push_back((at + beatS / 2) * 1000);
    strike(at, chord[0], 0.12, 2);
    for (int k = 1; k < 4; ++k) strike(at, chord[k], 0.05, 8);
    for (int k = 1; k < 4; ++k) strike(at + beatS / 2, chord[k], 0.12, 8);
  }
  return t;
}

TEST(Beats, OnTheBeatWhereTheChordsChangeNotOnTheLouderOffbeats) {
  for (double bpm : {96.0, 120.0}) {
    const SyntheticTrack track = ChordsChangingOnTheBeat(bpm, 30);
    const BeatTrack beats = TrackBeats(track.pcm, track.rate, DetectOnsets(track.pcm, track.rate));
    EXPECT_NEAR(beats.bpm, bpm, 2.0) << bpm;
    EXPECT_GE(FMeasure(beats.beatsMs, track.beatsMs, 70), 0.8) << bpm << " BPM: " << beats.beatsMs.size() << " beats";
  }
}

// A swung comp: a bass note and its twelfth, softly, on each beat and, two thirds of the way to the next, a chord
// struck harder (more notes and more sound off the beat than on it, as in a swing's pushed
// offbeats). Swing is long then short: the beat is the note the longer gap follows.
SyntheticTrack SwingWithLouderOffbeats(double bpm, double seconds) {
  SyntheticTrack t;
  t.rate = kRate;
  t.bpm = bpm;
  t.pcm.assign(static_cast<size_t>(seconds * kRate), 0.0f);
  const double beatS = 60.0 / bpm;
  auto strike = [&](double atS, int note, double level) {
    const double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    const size_t from = static_cast<size_t>(atS * kRate);
    const size_t length = static_cast<size_t>(0.3 * beatS * kRate);
    for (size_t i = 0; i < length && from + i < t.pcm.size(); ++i) {
      const double s = static_cast<double>(i) / kRate;
      const double env = level * std::exp(-s * 10) * std::min(1.0, s / 0.003) * std::min(1.0, (length - i) / (0.01 * kRate));
      double v = 0;
      for (int h = 1; h <= 4; ++h) v += std::sin(2 * M_PI * hz * h * s) / (h * h);
      t.pcm[from + i] += static_cast<float>(env * v);
    }
  };
  const int bass[] = {43, 48, 45, 50};
  int beat = 0;
  for (double at = 0.5; at + beatS < seconds - 0.5; at += beatS, ++beat) {
    t.beatsMs.push_back(at * 1000);
    t.onsetsMs.push_back(at * 1000);
    t.onsetsMs.push_back((at + 2 * beatS / 3) * 1000);
    for (int note : {bass[beat % 4], bass[beat % 4] + 19}) strike(at, note, 0.08);
    for (int note : {bass[(beat + 1) % 4] - 12, 64, 67, 71}) strike(at + 2 * beatS / 3, note, 0.12);
  }
  return t;
}

TEST(Beats, OnTheBeatOfASwingWhoseOffbeatsAreLouder) {
  for (double bpm : {100.0, 120.0, 140.0}) {
    const SyntheticTrack track = SwingWithLouderOffbeats(bpm, 30);
    const BeatTrack beats = TrackBeats(track.pcm, track.rate, DetectOnsets(track.pcm, track.rate));
    EXPECT_NEAR(beats.bpm, bpm, 2.0) << bpm;
    EXPECT_GE(FMeasure(beats.beatsMs, track.beatsMs, 70), 0.8) << bpm << " BPM: " << beats.beatsMs.size() << " beats";
  }
}

// Half a minute of a plain beat at 120 BPM, then one at 150 BPM whose kick plays the three-three-two
// of a bar's eighths (a tresillo) under a soft tick on every beat and a snare on two and four: the
// kick's bar makes 75 BPM look likely, but the change of tempo keeps the beat a listener taps.
SyntheticTrack PlainThenTresillo() {
  SyntheticTrack t{"120 then a tresillo at 150", std::vector<float>(static_cast<size_t>(60 * kRate), 0.0f), kRate, {}, {}, 0};
  auto tick = [&](double ms, double level) {
    const size_t from = static_cast<size_t>(ms / 1000 * kRate);
    for (size_t i = 0; i < static_cast<size_t>(0.03 * kRate) && from + i < t.pcm.size(); ++i) {
      const double s = static_cast<double>(i) / kRate;
      t.pcm[from + i] += static_cast<float>(level * std::exp(-s * 150) * std::sin(2 * M_PI * 3000 * s));
    }
  };
  auto kick = [&](double ms) {
    const size_t from = static_cast<size_t>(ms / 1000 * kRate);
    for (size_t i = 0; i < static_cast<size_t>(0.15 * kRate) && from + i < t.pcm.size(); ++i) {
      const double s = static_cast<double>(i) / kRate;
      t.pcm[from + i] += static_cast<float>(0.8 * std::exp(-s * 25) * std::sin(2 * M_PI * (60 + 60 * std::exp(-s * 40)) * s));
    }
  };
  std::mt19937 noise(7);
  auto snare = [&](double ms, double level) {
    std::uniform_real_distribution<double> u(-1, 1);
    const size_t from = static_cast<size_t>(ms / 1000 * kRate);
    for (size_t i = 0; i < static_cast<size_t>(0.1 * kRate) && from + i < t.pcm.size(); ++i)
      t.pcm[from + i] += static_cast<float>(level * std::exp(-static_cast<double>(i) / kRate * 30) * u(noise));
  };
  double at = 500;
  for (; at < 30000; at += 500) {
    t.beatsMs.push_back(at);
    tick(at, 0.5);
    kick(at);
  }
  for (int beat = 0; at < 59000; at += 400, ++beat) {
    t.beatsMs.push_back(at);
    tick(at, 0.15);
    if (beat % 2 == 1) snare(at, 0.2);
    if (beat % 4 == 0) {
      kick(at);
      kick(at + 600);
      kick(at + 1200);
    }
  }
  return t;
}

TEST(Beats, ATempoChangeKeepsTheBeatUnderASyncopatedKick) {
  const SyntheticTrack track = PlainThenTresillo();
  const BeatTrack beats = TrackBeats(track.pcm, track.rate, DetectOnsets(track.pcm, track.rate));
  EXPECT_GE(FMeasure(beats.beatsMs, track.beatsMs, 70), 0.8) << beats.beatsMs.size() << " beats";
  ASSERT_FALSE(beats.tempoMap.empty());
  EXPECT_NEAR(beats.tempoMap.back().bpm, 150, 4.5);
}

// The beats inside [fromMs, toMs): how many, and how many of them on a true beat (±70 ms).
struct BeatsWithin {
  size_t found = 0, onTrue = 0, truth = 0;
};
BeatsWithin CountWithin(const std::vector<double>& beats, const std::vector<double>& truth, double fromMs, double toMs) {
  BeatsWithin c;
  for (double b : beats)
    if (b >= fromMs && b < toMs) {
      ++c.found;
      for (double t : truth)
        if (std::abs(t - b) <= 70) {
          ++c.onTrue;
          break;
        }
    }
  for (double t : truth) c.truth += t >= fromMs && t < toMs;
  return c;
}

// Soft notes under the pedal in a hall may give the onset detector nothing for seconds: where the
// music goes on (its level, its new sounds), so do the beats.
TEST(Beats, GoOnWhereTheOnsetsMissTenSecondsOfPlaying) {
  const SyntheticTrack track = testing::Song(120, 30, kRate);
  std::vector<double> onsets = DetectOnsets(track.pcm, track.rate);
  std::erase_if(onsets, [](double ms) { return ms >= 10000 && ms < 20000; });
  const BeatTrack beats = TrackBeats(track.pcm, track.rate, onsets);
  const BeatsWithin hole = CountWithin(beats.beatsMs, track.beatsMs, 10000, 20000);
  EXPECT_GE(hole.onTrue, hole.truth * 9 / 10) << hole.found << " beats in the hole of " << hole.truth;
  EXPECT_LE(hole.found, hole.truth + 1);
}

// A chord held at full level for eight seconds between two passages of a song: no new sound, so
// no beats once a rest's length has passed (its level alone does not make it music with a beat).
TEST(Beats, NoneInAChordHeldBetweenTwoPassages) {
  const SyntheticTrack a = testing::Song(120, 12, kRate), b = testing::Song(120, 12, kRate, 9);
  std::vector<float> pcm = a.pcm;
  const size_t held = static_cast<size_t>(8 * kRate);
  for (size_t i = 0; i < held; ++i) {
    const double s = static_cast<double>(i) / kRate;
    double v = 0;
    for (double hz : {220.0, 277.2, 329.6}) v += 0.15 * std::sin(2 * M_PI * hz * s);
    pcm.push_back(static_cast<float>(v * std::min(1.0, s / 0.01) * std::min(1.0, (held - i) / (0.01 * kRate))));
  }
  pcm.insert(pcm.end(), b.pcm.begin(), b.pcm.end());
  const BeatTrack beats = TrackBeats(pcm, kRate, DetectOnsets(pcm, kRate));
  const double heldFrom = 12000, heldTo = 20000;
  // (the second passage's first beat may come a frame before its first sample: not in the chord)
  const BeatsWithin in = CountWithin(beats.beatsMs, {}, heldFrom + 3000, heldTo - 50);
  EXPECT_EQ(in.found, 0u) << "beats in the held chord";
  EXPECT_GE(CountWithin(beats.beatsMs, {}, heldTo + 1000, heldTo + 11000).found, 15u) << "the second passage has its beats";
}

TEST(Beats, SilenceHasNone) {
  const std::vector<float> silence(kRate * 5, 0.0f);
  EXPECT_TRUE(DetectOnsets(silence, kRate).empty());
  const BeatTrack beats = TrackBeats(silence, kRate, {});
  EXPECT_LT(beats.beatsMs.size(), 2u);
}

TEST(Beats, EmptyTrackGivesNothing) {
  EXPECT_TRUE(DetectOnsets({}, kRate).empty());
  const BeatTrack beats = TrackBeats({}, kRate, {});
  EXPECT_TRUE(beats.beatsMs.empty());
  EXPECT_EQ(beats.bpm, 0);
}

struct FCase {
  const char* name;
  std::vector<double> found, truth;
  double expected;
};

class FMeasures : public ::testing::TestWithParam<FCase> {};

TEST_P(FMeasures, MatchEachTrueTimeOnce) {
  EXPECT_DOUBLE_EQ(FMeasure(GetParam().found, GetParam().truth, 50), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FMeasures,
                         ::testing::Values(FCase{"BothEmpty", {}, {}, 1.0}, FCase{"AllFound", {10, 505}, {0, 500}, 1.0},
                                           FCase{"OneTooFar", {0, 560}, {0, 500}, 0.5},
                                           FCase{"TwoForOneCountOnce", {0, 10}, {0}, 2.0 / 3},
                                           FCase{"NothingFound", {}, {0, 500}, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv::music
