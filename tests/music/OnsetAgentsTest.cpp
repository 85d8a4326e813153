#include "MusicAnalysis.h"
#include "OnsetAgents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace tv::music {
namespace {

// Beats whose gap goes from `firstMs` to `lastMs` evenly over `count` beats, from 1000 ms.
std::vector<double> Beats(size_t count, double firstMs, double lastMs) {
  std::vector<double> beats;
  double t = 1000;
  for (size_t i = 0; i < count; ++i) {
    beats.push_back(t);
    t += firstMs + (lastMs - firstMs) * static_cast<double>(i) / static_cast<double>(count - 1);
  }
  return beats;
}

// The beats as strong onsets and, between them, weaker ones at the given shares of each gap
// (more of them than beats: the offbeats carry more notes), a few ms of jitter on all.
std::vector<SalientOnset> WithOffbeats(const std::vector<double>& beats, std::vector<double> shares,
                                       double offSalience) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-8, 8);
  std::vector<SalientOnset> onsets;
  for (size_t i = 0; i + 1 < beats.size(); ++i) {
    onsets.push_back({beats[i] + jitter(random), 3.0});
    for (double s : shares) onsets.push_back({beats[i] + s * (beats[i + 1] - beats[i]) + jitter(random), offSalience});
  }
  onsets.push_back({beats.back(), 3.0});
  std::sort(onsets.begin(), onsets.end(), [](const auto& a, const auto& b) { return a.ms < b.ms; });
  return onsets;
}

// The agents started at the beat's period (as the tracker compares them, at the same pulse).
std::vector<double> AgentBeats(const std::vector<SalientOnset>& onsets, double periodMs) {
  return BestAgentBeats(onsets, {periodMs}, 250, 1500);
}

struct StreamCase {
  const char* name;
  double bpm;
};
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class IntervalsOfASteadyStream : public ::testing::TestWithParam<StreamCase> {};

// Onsets on the beat alone: the strongest period is the beat's, whatever the tempo.
TEST_P(IntervalsOfASteadyStream, StrongestPeriodIsTheBeat) {
  const double gap = 60000 / GetParam().bpm;
  const std::vector<double> periods = IntervalPeriods(WithOffbeats(Beats(60, gap, gap), {}, 0), 250, 1500, 6);
  ASSERT_FALSE(periods.empty());
  EXPECT_NEAR(periods.front(), gap, 0.02 * gap);
}

INSTANTIATE_TEST_SUITE_P(Tempos, IntervalsOfASteadyStream,
                         ::testing::Values(StreamCase{"slow70", 70}, StreamCase{"mid100", 100},
                                           StreamCase{"brisk150", 150}, StreamCase{"fast200", 200}));

struct AgentCase {
  const char* name;
  double firstGapMs, lastGapMs;
  std::vector<double> offbeatShares;
};
void PrintTo(const AgentCase& c, std::ostream* os) { *os << c.name; }

class AgentsOnTheStrongOnsets : public ::testing::TestWithParam<AgentCase> {};

// More onsets fall between the beats than on them, but weaker ones: the best agent at the beat's
// pulse lands on the beats, not the offbeats, and follows their gap where it changes (a fixed
// period drifts off within bars).
TEST_P(AgentsOnTheStrongOnsets, BeatsFMeasureAtLeast095) {
  const AgentCase& c = GetParam();
  const std::vector<double> beats = Beats(48, c.firstGapMs, c.lastGapMs);
  const std::vector<double> found = AgentBeats(WithOffbeats(beats, c.offbeatShares, 1.0), c.firstGapMs);
  EXPECT_GE(FMeasure(found, beats, 40), 0.95) << found.size() << " found, " << beats.size() << " true";
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, AgentsOnTheStrongOnsets,
    ::testing::Values(AgentCase{"straightEighthsAndSixteenths", 500, 500, {0.5, 0.75}},
                      AgentCase{"swungOffbeats", 500, 500, {2.0 / 3}},
                      AgentCase{"dottedSyncopation", 600, 600, {0.375, 0.75}},
                      AgentCase{"accelerando", 600, 450, {0.5, 0.75}},
                      AgentCase{"ritardando", 400, 560, {0.5}}));

// Where no note begins for some beats, the agent lays its beats on at its period and picks the
// music up again on the beat afterwards.
TEST(Agents, BeatsGoOnThroughAGapInTheNotes) {
  const std::vector<double> beats = Beats(40, 500, 500);
  std::vector<SalientOnset> onsets = WithOffbeats(beats, {0.5}, 1.0);
  const double gapFrom = beats[20] - 10, gapTo = beats[24] - 10;  // beats 20 to 23 have no notes
  std::erase_if(onsets, [&](const SalientOnset& o) { return o.ms > gapFrom && o.ms < gapTo; });
  const std::vector<double> found = AgentBeats(onsets, 500);
  for (size_t i = 20; i < 24; ++i) {
    const auto near = std::min_element(found.begin(), found.end(), [&](double a, double b) {
      return std::abs(a - beats[i]) < std::abs(b - beats[i]);
    });
    ASSERT_NE(near, found.end());
    EXPECT_NEAR(*near, beats[i], 40) << "beat " << i << " in the gap";
  }
  EXPECT_GE(FMeasure(found, beats, 40), 0.95);
}

TEST(Agents, BeatsOnTheSalientOnsetsScoreAboveTheSameBeatsOnTheOffbeats) {
  const std::vector<double> beats = Beats(32, 500, 500);
  const std::vector<SalientOnset> onsets = WithOffbeats(beats, {0.5}, 1.0);
  std::vector<double> off;
  for (double b : beats) off.push_back(b + 250);
  std::vector<double> nowhere;
  for (double b : beats) nowhere.push_back(b + 125);
  const double on = AgentScore(onsets, beats, 0, 1e9);
  EXPECT_GT(on, 2 * AgentScore(onsets, off, 0, 1e9));
  EXPECT_LT(AgentScore(onsets, nowhere, 0, 1e9), 0) << "beats that meet no onset cost";
  EXPECT_EQ(AgentScore(onsets, beats, beats[10], beats[20]) > 0, true);
}

TEST(Agents, NoOnsetsGiveNoBeats) {
  EXPECT_TRUE(BestAgentBeats({}, {500}, 250, 1500).empty());
  EXPECT_TRUE(IntervalPeriods({}, 250, 1500, 6).empty());
  EXPECT_TRUE(BestAgentBeats({{1000, 1}}, {}, 250, 1500).empty());
}

}  // namespace
}  // namespace tv::music
