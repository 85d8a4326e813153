#include "OnsetAgents.h"

#include <algorithm>
#include <cmath>

namespace tv::music {
namespace {

constexpr double kPairReachMs = 2500;  // intervals between onsets up to this far apart
constexpr double kBinMs = 10;          // the interval histogram's bins
constexpr double kHitMs = 40;          // a beat this near an onset lands on it
constexpr double kForkShare = 0.2;     // of the period, either side: an onset this near forks an agent
constexpr double kPeriodFollow = 0.25; // share of an accepted onset's error the period takes up
constexpr size_t kMaxAgents = 200;
constexpr double kMissCost = 0.5;      // a beat that meets no onset, against an onset's salience (about 1 to 5)
constexpr double kStartSpanMs = 6000;  // agents start on the onsets of the music's first seconds

struct Agent {
  double period = 0, last = 0, score = 0;
  std::vector<double> beats;
};

// The salience of the onset nearest `t` within kHitMs, weighed down with its distance; -1 when none.
double HitAt(const std::vector<SalientOnset>& onsets, double t) {
  auto it = std::lower_bound(onsets.begin(), onsets.end(), t - kHitMs,
                             [](const SalientOnset& o, double v) { return o.ms < v; });
  double best = -1;
  for (; it != onsets.end() && it->ms <= t + kHitMs; ++it)
    best = std::max(best, it->salience * (1 - 0.5 * std::abs(it->ms - t) / kHitMs));
  return best;
}

}  // namespace

std::vector<double> IntervalPeriods(const std::vector<SalientOnset>& onsets, double minMs, double maxMs, size_t count) {
  const size_t bins = static_cast<size_t>(kPairReachMs / kBinMs) + 2;
  std::vector<double> hist(bins, 0.0);
  for (size_t i = 0; i < onsets.size(); ++i)
    for (size_t j = i + 1; j < onsets.size() && onsets[j].ms - onsets[i].ms <= kPairReachMs; ++j) {
      const double b = (onsets[j].ms - onsets[i].ms) / kBinMs;
      const size_t k = static_cast<size_t>(b);
      const double f = b - static_cast<double>(k), w = std::min(onsets[i].salience, onsets[j].salience);
      hist[k] += w * (1 - f);
      if (k + 1 < bins) hist[k + 1] += w * f;
    }
  // Smoothed over a bin either side: an interval's cluster is some 25 ms wide.
  std::vector<double> cluster(bins, 0.0);
  for (size_t k = 1; k + 1 < bins; ++k) cluster[k] = 0.5 * hist[k - 1] + hist[k] + 0.5 * hist[k + 1];
  // Each candidate period scored with its relatives: the intervals at its multiples and
  // submultiples confirm it (nearer ratios count more).
  std::vector<std::pair<double, double>> scored;
  for (size_t k = static_cast<size_t>(minMs / kBinMs); k <= static_cast<size_t>(maxMs / kBinMs) && k + 1 < bins; ++k) {
    if (cluster[k] <= 0 || cluster[k] < cluster[k - 1] || cluster[k] < cluster[k + 1]) continue;  // a peak
    const double p = static_cast<double>(k) * kBinMs;
    double s = 0;
    for (int n = 1; n <= 8; ++n) {
      const double f = n <= 4 ? 6 - n : 1;
      auto at = [&](double ms) {
        const double b = ms / kBinMs;
        if (b < 1 || b + 1 >= static_cast<double>(bins)) return 0.0;
        const size_t i = static_cast<size_t>(std::lround(b));
        return std::max({cluster[i - 1], cluster[i], cluster[i + 1]});
      };
      s += f * at(p * n);
      if (n > 1) s += f * at(p / n);
    }
    scored.push_back({s, p});
  }
  std::sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<double> periods;
  for (const auto& [s, p] : scored) {
    if (periods.size() >= count) break;
    periods.push_back(p);
  }
  return periods;
}

double AgentScore(const std::vector<SalientOnset>& onsets, const std::vector<double>& beatsMs, double fromMs, double toMs) {
  double s = 0;
  for (double b : beatsMs) {
    if (b < fromMs || b >= toMs) continue;
    const double h = HitAt(onsets, b);
    s += h >= 0 ? h : -kMissCost;
  }
  return s;
}

std::vector<double> BestAgentBeats(const std::vector<SalientOnset>& onsets, const std::vector<double>& periodsMs,
                                   double minMs, double maxMs) {
  if (onsets.empty() || periodsMs.empty()) return {};
  std::vector<Agent> agents;
  for (double p : periodsMs)
    for (const SalientOnset& o : onsets) {
      if (o.ms > onsets.front().ms + kStartSpanMs) break;
      agents.push_back({p, o.ms, o.salience, {o.ms}});
    }
  for (const SalientOnset& e : onsets) {
    std::vector<Agent> born;
    for (Agent& a : agents) {
      if (e.ms <= a.last) continue;
      // Beats that met no onset are laid at the period.
      while (e.ms > a.last + a.period * (1 + kForkShare)) {
        a.last += a.period;
        a.beats.push_back(a.last);
        a.score -= kMissCost;
      }
      const double err = e.ms - (a.last + a.period);
      if (std::abs(err) > a.period * kForkShare) continue;
      if (std::abs(err) > kHitMs) born.push_back(a);  // the one that lets this onset pass
      a.period = std::clamp(a.period + kPeriodFollow * err, minMs, maxMs);
      a.last = e.ms;
      a.beats.push_back(e.ms);
      a.score += e.salience * (1 - 0.5 * std::min(1.0, std::abs(err) / (a.period * kForkShare)));
    }
    for (Agent& b : born) agents.push_back(std::move(b));
    if (agents.size() > kMaxAgents) {
      // Agents that agree (the same period and phase) are one: the better kept; then the best.
      std::sort(agents.begin(), agents.end(), [](const Agent& a, const Agent& b) { return a.score > b.score; });
      std::vector<Agent> kept;
      for (Agent& a : agents) {
        bool same = false;
        for (const Agent& k : kept)
          if (std::abs(k.period - a.period) < 10 && std::abs(k.last - a.last) < 20) {
            same = true;
            break;
          }
        if (!same) kept.push_back(std::move(a));
        if (kept.size() >= kMaxAgents / 2) break;
      }
      agents = std::move(kept);
    }
  }
  const Agent* best = nullptr;
  for (const Agent& a : agents)
    if (!best || a.score > best->score) best = &a;
  return best ? best->beats : std::vector<double>{};
}

}  // namespace tv::music
