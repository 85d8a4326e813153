#include "MusicAnalysis.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tv::music {
namespace {

struct FvecFreer {
  void operator()(fvec_t* v) const { del_fvec(v); }
};
struct OnsetFreer {
  void operator()(aubio_onset_t* o) const { del_aubio_onset(o); }
};
struct TempoFreer {
  void operator()(aubio_tempo_t* t) const { del_aubio_tempo(t); }
};
using Fvec = std::unique_ptr<fvec_t, FvecFreer>;

// Feeds the track hop by hop into `step`, which reads the frame in `in` and the detector's
// answer in `out`.
template <typename Step>
void RunHops(const std::vector<float>& pcm, int hop, Step step) {
  Fvec in(new_fvec(static_cast<uint_t>(hop))), out(new_fvec(2));
  for (size_t at = 0; at < pcm.size(); at += static_cast<size_t>(hop)) {
    const size_t n = std::min(static_cast<size_t>(hop), pcm.size() - at);
    std::copy_n(pcm.data() + at, n, in->data);
    std::fill(in->data + n, in->data + hop, 0.0f);
    step(in.get(), out.get());
  }
}

double Nearest(const std::vector<double>& sorted, double t) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), t);
  double best = HUGE_VAL;
  if (it != sorted.end()) best = *it;
  if (it != sorted.begin() && std::abs(*(it - 1) - t) < std::abs(best - t)) best = *(it - 1);
  return best;
}

struct Line {
  double a = 0, p = 0;  // t = a + k p
};

// Least squares over (k, t) pairs.
bool Fit(const std::vector<std::pair<double, double>>& pts, Line& line) {
  if (pts.size() < 2) return false;
  double sk = 0, st = 0, skk = 0, skt = 0;
  for (auto [k, t] : pts) {
    sk += k;
    st += t;
    skk += k * k;
    skt += k * t;
  }
  const double n = static_cast<double>(pts.size());
  const double d = n * skk - sk * sk;
  if (std::abs(d) < 1e-9) return false;
  line.p = (n * skt - sk * st) / d;
  line.a = (st - line.p * sk) / n;
  return line.p > 0;
}

// Fits a straight grid through beats that come roughly every `period` ms, in three steps:
//  1. the period from the gaps between beats that are near a whole number of periods (the
//     tracker drops beats, and for a while it may follow the eighths: those gaps are left out);
//  2. the phase most beats share (the tracker may sit on the offbeats for a while: those beats
//     are left out);
//  3. a least-squares line through the beats of that phase, outliers dropped, made again.
bool FitGrid(const std::vector<double>& beats, double period, Line& line) {
  double sum = 0, count = 0;
  for (size_t i = 1; i < beats.size(); ++i) {
    const double gap = beats[i] - beats[i - 1];
    const double m = std::round(gap / period);
    if (m >= 1 && m <= 4 && std::abs(gap / period - m) <= 0.2) {
      sum += gap;
      count += m;
    }
  }
  if (count < 2) return false;
  const double p = sum / count;
  const double origin = beats.front();
  size_t bestVotes = 0;
  double phase = 0;
  for (double candidate : beats) {
    const double c = std::remainder(candidate - origin, p);
    size_t votes = 0;
    for (double t : beats)
      if (std::abs(std::remainder(t - origin - c, p)) <= p / 6) ++votes;
    if (votes > bestVotes) {
      bestVotes = votes;
      phase = c;
    }
  }
  std::vector<std::pair<double, double>> pts;
  for (double t : beats)
    if (std::abs(std::remainder(t - origin - phase, p)) <= p / 6) pts.emplace_back(std::round((t - origin - phase) / p), t);
  if (!Fit(pts, line)) return false;
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::pair<double, double>> kept;
    for (auto [kk, t] : pts)
      if (std::abs(t - (line.a + kk * line.p)) <= line.p / 6) kept.emplace_back(kk, t);
    if (!Fit(kept, line)) return false;
  }
  return true;
}

}  // namespace

std::vector<double> DetectOnsets(const std::vector<float>& pcm, int rate, const OnsetOptions& o) {
  std::vector<double> onsets;
  std::unique_ptr<aubio_onset_t, OnsetFreer> onset(new_aubio_onset(
      o.method.c_str(), static_cast<uint_t>(o.window), static_cast<uint_t>(o.hop), static_cast<uint_t>(rate)));
  if (!onset || pcm.empty()) return onsets;
  aubio_onset_set_threshold(onset.get(), o.threshold);
  aubio_onset_set_minioi_ms(onset.get(), o.minGapMs);
  aubio_onset_set_silence(onset.get(), o.silenceDb);
  RunHops(pcm, o.hop, [&](fvec_t* in, fvec_t* out) {
    aubio_onset_do(onset.get(), in, out);
    if (out->data[0] != 0) {
      const double t = aubio_onset_get_last_ms(onset.get());
      if (onsets.empty() || t > onsets.back()) onsets.push_back(std::max(0.0, t));
    }
  });
  return onsets;
}

BeatTrack TrackBeats(const std::vector<float>& pcm, int rate, const std::vector<double>& onsetsMs,
                     const BeatOptions& o) {
  BeatTrack track;
  std::unique_ptr<aubio_tempo_t, TempoFreer> tempo(new_aubio_tempo(
      "default", static_cast<uint_t>(o.window), static_cast<uint_t>(o.hop), static_cast<uint_t>(rate)));
  if (!tempo || pcm.empty()) return track;
  std::vector<double> raw;
  RunHops(pcm, o.hop, [&](fvec_t* in, fvec_t* out) {
    aubio_tempo_do(tempo.get(), in, out);
    if (out->data[0] != 0) {
      const double t = aubio_tempo_get_last_ms(tempo.get());
      if (t >= 0 && (raw.empty() || t > raw.back())) raw.push_back(t);
    }
  });
  track.bpm = aubio_tempo_get_bpm(tempo.get());
  if (!o.refine || raw.size() < 4) {
    track.beatsMs = std::move(raw);
    return track;
  }

  // aubio's own period (a few percent off) counts the beats between two of its beats: the
  // tracker drops beats now and then, so the gaps between them are no estimate of their own.
  double period = track.bpm > 0 ? 60000.0 / track.bpm : 0.0;
  if (period <= 0) {
    std::vector<double> gaps;
    for (size_t i = 1; i < raw.size(); ++i) gaps.push_back(raw[i] - raw[i - 1]);
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    period = gaps[gaps.size() / 2];
  }
  Line grid;
  if (!FitGrid(raw, period, grid)) {
    track.beatsMs = std::move(raw);
    return track;
  }
  // The grid again, through the onsets that lie near its points: they are placed far more
  // finely than the tracker's beats.
  const double lengthMs = 1000.0 * static_cast<double>(pcm.size()) / rate;
  if (!onsetsMs.empty()) {
    std::vector<std::pair<double, double>> pts;
    const double first = std::floor(-grid.a / grid.p);
    for (double k = first; grid.a + k * grid.p <= lengthMs; k += 1) {
      const double g = grid.a + k * grid.p;
      const double near = Nearest(onsetsMs, g);
      if (std::abs(near - g) <= grid.p / 8) pts.emplace_back(k, near);
    }
    Line byOnsets;
    if (pts.size() >= raw.size() / 2 && Fit(pts, byOnsets) && std::abs(byOnsets.p - grid.p) < grid.p * 0.05) {
      grid = byOnsets;
    }
  }
  track.bpm = 60000.0 / grid.p;

  // Beats: the tracker's, moved onto a close onset; gaps filled at the period; the start before
  // the tracker locked on counted back while onsets are there to carry it.
  const double snap = std::min(50.0, grid.p / 8);
  auto place = [&](double t) {
    if (onsetsMs.empty()) return t;
    const double near = Nearest(onsetsMs, t);
    return std::abs(near - t) <= snap ? near : t;
  };
  std::vector<double> beats;
  for (double t : raw) {
    const double phase = std::remainder(t - grid.a, grid.p);
    if (std::abs(phase) > grid.p / 6) continue;  // off the beat: on an offbeat or an eighth
    t = place(t);
    if (!beats.empty()) {
      const double gap = t - beats.back();
      if (gap < grid.p * 0.75) continue;  // a doubled beat
      const int missing = static_cast<int>(std::round(gap / grid.p)) - 1;
      for (int m = 1; m <= missing; ++m) beats.push_back(place(beats.back() + grid.p));
    }
    beats.push_back(t);
  }
  if (beats.empty()) {
    track.beatsMs = std::move(raw);
    return track;
  }
  const double firstOnset = onsetsMs.empty() ? 0.0 : onsetsMs.front();
  std::vector<double> lead;
  for (double t = beats.front() - grid.p; t >= firstOnset - snap && t >= 0; t -= grid.p) {
    const double placed = place(t);
    if (placed == t && !onsetsMs.empty()) break;  // no onset there: the music had not begun
    lead.push_back(placed);
    t = placed;
  }
  track.beatsMs.assign(lead.rbegin(), lead.rend());
  track.beatsMs.insert(track.beatsMs.end(), beats.begin(), beats.end());
  return track;
}

double FMeasure(const std::vector<double>& found, const std::vector<double>& truth, double toleranceMs) {
  if (found.empty() && truth.empty()) return 1.0;
  // Greedy matching in time order: each true time takes the earliest unused found time in reach.
  size_t hits = 0, j = 0;
  for (double t : truth) {
    while (j < found.size() && found[j] < t - toleranceMs) ++j;
    if (j < found.size() && found[j] <= t + toleranceMs) {
      ++hits;
      ++j;
    }
  }
  return 2.0 * static_cast<double>(hits) / static_cast<double>(found.size() + truth.size());
}

}  // namespace tv::music
