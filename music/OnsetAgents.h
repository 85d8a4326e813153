#pragma once
// Tempo and beats from the onsets alone, a second view beside the spectral tracker: the
// intervals between onsets (not only neighbours) gathered and scored with their integer-ratio
// relatives give candidate beat periods; beat agents, each a period and a phase, walk through
// the onsets, adapting the period to the onsets they meet and forking where an onset is near but
// not on the prediction; each is scored by the salience of the onsets it lands on and what it
// misses. A note-to-note interval of a dotted quarter is rarer than the spectral periodicity at
// that lag, so this view often tells the quarter from the dotted pulse.
#include <cstddef>
#include <vector>

namespace tv::music {

struct SalientOnset {
  double ms = 0;
  double salience = 0;  // how strongly the onset marks a beat (loud, low, long)
};

// Beat periods in ms within [minMs, maxMs], the strongest first, at most `count`.
std::vector<double> IntervalPeriods(const std::vector<SalientOnset>& onsets, double minMs, double maxMs, size_t count);

// How well beats over [fromMs, toMs) land on the onsets: the salience of the onset each beat
// meets (less the further it is), a fixed cost for a beat that meets none.
double AgentScore(const std::vector<SalientOnset>& onsets, const std::vector<double>& beatsMs, double fromMs, double toMs);

// The beats of the best agent started from `periodsMs`; empty without onsets or periods. An agent
// at a faster level (every eighth) meets more onsets and may outscore the one on the beats: what
// it finds is to be compared at the same pulse (its phase, its following a change of tempo).
std::vector<double> BestAgentBeats(const std::vector<SalientOnset>& onsets, const std::vector<double>& periodsMs,
                                   double minMs, double maxMs);

}  // namespace tv::music
