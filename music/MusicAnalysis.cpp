#include "MusicAnalysis.h"

#include "OnsetAgents.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <cstdlib>

namespace tv::music {
namespace {

struct FvecFreer {
  void operator()(fvec_t* v) const { del_fvec(v); }
};
struct OnsetFreer {
  void operator()(aubio_onset_t* o) const { del_aubio_onset(o); }
};
struct FftFreer {
  void operator()(aubio_fft_t* f) const { del_aubio_fft(f); }
};
struct CvecFreer {
  void operator()(cvec_t* c) const { del_cvec(c); }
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

// The tracker's choices, made on the pieces of the real-music benchmark it was tuned on.
constexpr double kMinBpm = 40, kMaxBpm = 240;
constexpr double kPreferredBpm = 110;  // where people tap most readily
constexpr double kTempoSpread = 0.7;   // octaves: how fast that preference fades
constexpr double kTempoWindowS = 6;    // seconds of music behind each local tempo
// A candidate's pulse (the autocorrelation at its period and twice that) is scaled by the bar's
// (four periods) plus kBarFloor: a figure that recurs within the bar (3-3-2, dotted quarters
// across the beat) recurs at its own period about as strongly as the beat does, but the bar is
// made of beats, not of those.
constexpr double kBarFloor = 0.5;
constexpr double kTempoChangeCost = 3;  // a step of tempo between windows, whatever its size (small drifts cost less)
constexpr double kTightness = 100;     // how dearly a gap off the local period costs
constexpr double kRestMs = 2500;       // a beat this long after the last onset is in a rest
constexpr double kNoteFlux = 2;        // the tracker's flux (in spreads) that counts as a note beginning
constexpr double kBeforeFirstOnsetMs = 70;
constexpr double kEndDb = 20;          // the music ends where the level last comes this near the loud passages
constexpr double kAfterEndMs = 500;    // beats this long past that end are still kept
constexpr double kQuietDb = 30;        // this far below the loud passages is no music
constexpr double kQuietMs = 1000;      // a beat this long into such quiet is in a rest
constexpr double kSnapMs = 30;         // a beat moves onto an onset this near
constexpr double kLowHz = 200;
constexpr double kLowWeight = 4;       // the low bins' weight in the beat tracker's flux
// The harmony's pitch classes: from where the analysis bins are as narrow as a semitone.
constexpr double kChromaLowHz = 700, kChromaHighHz = 2000;
constexpr size_t kHarmonyStretch = 16;  // beats whose harmonic phase is checked together
constexpr double kHarmonyMargin = 1.0;   // share of harmonic change a shift must gain
constexpr double kHarmonyReach = 0.3;    // of a beat, either side of a moment: the harmony compared
constexpr double kSectionChange = 0.08;  // a stretch of the local tempo ends where it leaves its start by this share
constexpr double kMinSectionS = 8;       // seconds: shorter stretches join the one before
constexpr double kLevelMargin = 0.1;     // share of pulse contrast another reading must gain
// The onsets' own view (beat agents): an onset's salience is its flux against the loud frames,
// plus kSalienceLow times that of its low bins, plus kSalienceLong for a note that lasts
// kLongNoteMs or more until the next; the agents start from kAgentPeriods periods of the
// intervals between onsets, and take over a stretch read at the same pulse (within
// kAgentSamePulse) where they land on kAgentMargin more salience.
constexpr double kSalienceLow = 1, kSalienceLong = 1, kLongNoteMs = 600;
constexpr size_t kAgentPeriods = 6;
constexpr double kAgentSamePulse = 0.05, kAgentMargin = 0.05;
constexpr size_t kPhaseStretch = 8;    // beats whose phase is checked together
constexpr double kPhaseMargin = 0.2;   // share of those beats a shift must gain
// Beats whose in-between notes come a third after them (at least kSwingShare of kSwingStretch
// beats, kSwingOver times as many as at the half or two thirds) are the offbeats of a swing.
constexpr size_t kSwingStretch = 16;
constexpr double kSwingShare = 0.4, kSwingOver = 2;

// The beat tracker's view of the track: one value a frame of `hop` samples, how much new sound
// begins there (spectral flux of the log-compressed magnitudes, each bin compared with the
// loudest of its neighbours a frame before, so that vibrato and reverb tails add little), with
// its local mean taken off; and the frame's level.
struct Novelty {
  std::vector<double> flux, level, raw;  // raw: the flux before the local mean was taken off
  std::vector<double> low;                // the raw flux of the low bins alone
  std::vector<std::array<double, 12>> chroma;  // running sums of each frame's pitch classes (one more than frames)
  double fps = 0;
};

// The magnitudes of aubio's phase vocoder, frame by frame, without the phases it also works out
// (an arc tangent for every bin: most of the vocoder's time, and nothing here reads them). Each
// hop slides the window's samples on, weighs them by the vocoder's window, centres them, and
// takes the spectrum the way it does, so that the magnitudes are the vocoder's to the bit.
class Magnitudes {
 public:
  Magnitudes(int window, int hop)
      : hop_(static_cast<size_t>(hop)), fft_(new_aubio_fft(static_cast<uint_t>(window))),
        weights_(new_aubio_window(const_cast<char_t*>("hanningz"), static_cast<uint_t>(window))),
        frame_(new_fvec(static_cast<uint_t>(window))), spectrum_(new_fvec(static_cast<uint_t>(window))),
        grain_(new_cvec(static_cast<uint_t>(window))), samples_(static_cast<size_t>(window), 0.0f) {}
  bool ok() const { return fft_ && weights_ && frame_ && spectrum_ && grain_; }
  size_t bins() const { return grain_->length; }
  // The next `hop` samples in; their frame's magnitudes out.
  const smpl_t* Next(const fvec_t* in) {
    std::copy(samples_.begin() + static_cast<long>(hop_), samples_.end(), samples_.begin());
    std::copy_n(in->data, hop_, samples_.end() - static_cast<long>(hop_));
    // Weighed, and the halves swapped so that the window's middle is the spectrum's origin.
    const size_t half = samples_.size() / 2;
    const float* w = weights_->data;
    for (size_t i = 0; i < half; ++i) frame_->data[half + i] = samples_[i] * w[i];
    for (size_t i = half; i < samples_.size(); ++i) frame_->data[i - half] = samples_[i] * w[i];
    aubio_fft_do_complex(fft_.get(), frame_.get(), spectrum_.get());
    aubio_fft_get_norm(spectrum_.get(), grain_.get());
    return grain_->norm;
  }

 private:
  size_t hop_;
  std::unique_ptr<aubio_fft_t, FftFreer> fft_;
  Fvec weights_, frame_, spectrum_;
  std::unique_ptr<cvec_t, CvecFreer> grain_;
  std::vector<float> samples_;  // the window's samples, oldest first
};

// The frame's energy. Summed where it is used: a sum kept across the frame's calls into aubio
// lives on the stack, and summing there went through memory at every sample.
double SumOfSquares(const float* x, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += static_cast<double>(x[i]) * x[i];
  return sum;
}

Novelty NoveltyOf(const std::vector<float>& pcm, int rate, int hop, double kLowWeight, bool withChroma = false) {
  Novelty n;
  n.fps = static_cast<double>(rate) / hop;
  const int window = 2 * hop;
  Magnitudes spectra(window, hop);
  if (!spectra.ok()) return n;
  const size_t bins = spectra.bins();
  const size_t lowBins = static_cast<size_t>(kLowHz * window / rate) + 1;
  std::vector<float> last(bins, 0.0f), now(bins), widened(bins);
  // Each bin's pitch class, from the lowest notes a bin can tell apart to where partials blur them.
  std::vector<int> pitchClass(bins, -1);
  size_t chromaFrom = bins, chromaTo = 0;  // the bins that have one
  for (size_t k = 1; k < bins; ++k) {
    const double hz = static_cast<double>(k) * rate / window;
    if (hz >= kChromaLowHz && hz <= kChromaHighHz) {
      pitchClass[k] = static_cast<int>(std::lround(12 * std::log2(hz / 440.0) + 69 + 1200)) % 12;
      chromaFrom = std::min(chromaFrom, k);
      chromaTo = k + 1;
    }
  }
  if (withChroma) n.chroma.push_back({});
  RunHops(pcm, hop, [&](fvec_t* in, fvec_t*) {
    const smpl_t* norm = spectra.Next(in);
    for (size_t k = 0; k < bins; ++k) now[k] = std::log1p(1000.0f * norm[k]);
    for (size_t k = 0; k < bins; ++k)
      widened[k] = std::max({last[k], k > 0 ? last[k - 1] : 0.0f, k + 1 < bins ? last[k + 1] : 0.0f});
    // The low bins (kick, bass: what falls on the beat) count more than the high ones.
    double f = 0, lowF = 0;
    for (size_t k = 0; k < lowBins; ++k) lowF += std::max(0.0f, now[k] - widened[k]);
    for (size_t k = lowBins; k < bins; ++k) f += std::max(0.0f, now[k] - widened[k]);
    n.flux.push_back(f + kLowWeight * lowF);
    n.low.push_back(lowF);
    n.level.push_back(std::sqrt(SumOfSquares(in->data, in->length) / hop));
    if (withChroma) {
      std::array<double, 12> c = n.chroma.back();
      for (size_t k = chromaFrom; k < chromaTo; ++k) c[static_cast<size_t>(pitchClass[k])] += norm[k];
      n.chroma.push_back(c);
    }
    last.swap(now);
  });
  n.raw = n.flux;
  // Local mean off (a third of a second either side), halved waves kept, scaled to unit spread.
  const size_t reach = static_cast<size_t>(std::lround(n.fps / 3));
  std::vector<double> prefix(n.flux.size() + 1, 0.0);
  for (size_t i = 0; i < n.flux.size(); ++i) prefix[i + 1] = prefix[i] + n.flux[i];
  std::vector<double> out(n.flux.size());
  double sq = 0;
  for (size_t i = 0; i < n.flux.size(); ++i) {
    const size_t lo = i >= reach ? i - reach : 0, hi = std::min(n.flux.size(), i + reach + 1);
    out[i] = std::max(0.0, n.flux[i] - (prefix[hi] - prefix[lo]) / static_cast<double>(hi - lo));
    sq += out[i] * out[i];
  }
  const double spread = std::sqrt(sq / std::max<size_t>(1, out.size()));
  if (spread > 0)
    for (double& x : out) x /= spread;
  n.flux = std::move(out);
  return n;
}

// Tempo candidates: beat periods in frames, a step of about 1 % apart.
std::vector<double> Periods(double fps) {
  std::vector<double> periods;
  for (double bpm = kMaxBpm; bpm >= kMinBpm; bpm /= 1.01) periods.push_back(60.0 * fps / bpm);
  return periods;
}

double Interpolated(const std::vector<double>& v, double at) {
  if (at < 0) return 0;
  const size_t i = static_cast<size_t>(at);
  if (i + 1 >= v.size()) return i < v.size() ? v[i] : 0;
  const double f = at - static_cast<double>(i);
  return v[i] * (1 - f) + v[i + 1] * f;
}

// The period of the beat a listener taps, frame by frame: in windows of some seconds the
// novelty's autocorrelation is read at each candidate period and its multiples (the half bar and,
// as a factor, the bar confirm a beat; an eighth or a dotted eighth has no such support), weighed by how
// likely people tap at that tempo, and a path through the windows found (Viterbi) that changes
// tempo only where the music does.
std::vector<double> LocalPeriods(const std::vector<double>& flux, double fps) {
  const std::vector<double> periods = Periods(fps);
  const size_t frames = flux.size();
  const size_t win = static_cast<size_t>(kTempoWindowS * fps), step = static_cast<size_t>(fps);
  const size_t maxLag = static_cast<size_t>(4 * periods.back()) + 2;
  std::vector<std::vector<double>> scores;
  std::vector<size_t> centres;
  for (size_t start = 0;; start += step) {
    const size_t lo = start, hi = std::min(frames, start + win);
    if (hi <= lo + maxLag / 2 && !scores.empty()) break;
    std::vector<double> ac(maxLag + 1, 0.0);
    for (size_t lag = 0; lag <= maxLag; ++lag) {
      double sum = 0;
      for (size_t i = lo; i + lag < hi; ++i) sum += flux[i] * flux[i + lag];
      ac[lag] = sum / static_cast<double>(hi - lo);
    }
    std::vector<double> score(periods.size());
    for (size_t k = 0; k < periods.size(); ++k) {
      const double p = periods[k];
      const double pulse = std::max(0.0, Interpolated(ac, p) + 0.5 * Interpolated(ac, 2 * p));
      const double comb = pulse * (kBarFloor + std::max(0.0, Interpolated(ac, 4 * p)));
      const double octaves = std::log2(60.0 * fps / p / kPreferredBpm);
      score[k] = std::max(0.0, comb) * std::exp(-0.5 * octaves * octaves / (kTempoSpread * kTempoSpread));
    }
    scores.push_back(std::move(score));
    centres.push_back(std::min(frames, lo + win / 2));
    if (hi == frames) break;
  }
  std::vector<double> perFrame(frames, 60.0 * fps / kPreferredBpm);
  if (scores.empty()) return perFrame;
  // Viterbi: log score of each window, a cost for each change of tempo by its size.
  const size_t n = periods.size();
  std::vector<double> cost(n), next(n);
  std::vector<std::vector<uint16_t>> from(scores.size(), std::vector<uint16_t>(n));
  auto obs = [&](size_t w, size_t k) {
    const double top = *std::max_element(scores[w].begin(), scores[w].end());
    return std::log(1e-3 + (top > 0 ? scores[w][k] / top : 0.0));
  };
  for (size_t k = 0; k < n; ++k) cost[k] = obs(0, k);
  const int reach = 40;  // at most about 40 % of tempo between two windows
  for (size_t w = 1; w < scores.size(); ++w) {
    for (size_t k = 0; k < n; ++k) {
      double best = -HUGE_VAL;
      uint16_t arg = 0;
      const size_t lo = k >= static_cast<size_t>(reach) ? k - reach : 0, hi = std::min(n, k + reach + 1);
      for (size_t j = lo; j < hi; ++j) {
        const double d = std::abs(static_cast<double>(j) - static_cast<double>(k));
        const double c = cost[j] - kTempoChangeCost * (d > 2 ? 1.0 : d / 3);
        if (c > best) {
          best = c;
          arg = static_cast<uint16_t>(j);
        }
      }
      next[k] = best + obs(w, k);
      from[w][k] = arg;
    }
    cost.swap(next);
  }
  std::vector<size_t> path(scores.size());
  path.back() = static_cast<size_t>(std::max_element(cost.begin(), cost.end()) - cost.begin());
  for (size_t w = scores.size() - 1; w > 0; --w) path[w - 1] = from[w][path[w]];
  for (size_t f = 0; f < frames; ++f) {
    const size_t w = static_cast<size_t>(std::upper_bound(centres.begin(), centres.end(), f) - centres.begin());
    perFrame[f] = periods[path[w == 0 ? 0 : std::min(w - 1, path.size() - 1)]];
  }
  return perFrame;
}

// Beats by dynamic programming: each frame's best chain of beats ending there, the novelty at
// the beats counted against how far each gap strays from the local period.
std::vector<size_t> DynamicBeats(const std::vector<double>& flux, const std::vector<double>& period) {
  const size_t frames = flux.size();
  std::vector<double> score(frames, 0.0);
  std::vector<long> back(frames, -1);
  for (size_t t = 0; t < frames; ++t) {
    const double p = period[t];
    const long lo = static_cast<long>(t) - static_cast<long>(std::lround(2 * p));
    const long hi = static_cast<long>(t) - static_cast<long>(std::lround(p / 2));
    double best = 0;
    long arg = -1;
    for (long q = std::max(0L, lo); q <= hi; ++q) {
      const double l = std::log(static_cast<double>(static_cast<long>(t) - q) / p);
      const double c = score[static_cast<size_t>(q)] - kTightness * l * l;
      if (c > best || arg < 0) {
        best = c;
        arg = q;
      }
    }
    score[t] = flux[t] + (arg >= 0 ? std::max(0.0, best) : 0.0);
    back[t] = arg >= 0 && best > 0 ? arg : -1;
  }
  std::vector<size_t> beats;
  if (frames == 0) return beats;
  // The chain's end: the best score within the last period.
  const size_t tailFrom = frames > static_cast<size_t>(period.back()) ? frames - static_cast<size_t>(period.back()) : 0;
  size_t at = tailFrom;
  for (size_t t = tailFrom; t < frames; ++t)
    if (score[t] > score[at]) at = t;
  for (long t = static_cast<long>(at); t >= 0; t = back[static_cast<size_t>(t)]) beats.push_back(static_cast<size_t>(t));
  std::reverse(beats.begin(), beats.end());
  return beats;
}

// How much of the music's pulse beats explain over frames [lo, hi): the novelty at the beats
// above the stretch's mean, summed.
double PulseContrast(const std::vector<double>& flux, const std::vector<size_t>& beats, size_t lo, size_t hi) {
  double mean = 0;
  for (size_t f = lo; f < hi; ++f) mean += flux[f];
  mean /= static_cast<double>(std::max<size_t>(1, hi - lo));
  double sum = 0;
  for (size_t b : beats) {
    if (b < lo || b >= hi) continue;
    double most = 0;
    for (size_t i = b >= 1 ? b - 1 : 0; i <= b + 1 && i < flux.size(); ++i) most = std::max(most, flux[i]);
    sum += most - mean;
  }
  return sum;
}

// A real change of tempo keeps the metrical level; a stretch read at 3:2 or 4:3 of the pulse
// beside it has flipped it. Where the local tempo changes, each stretch between the changes is
// tried at the other readings of its pulse (3:2, 4:3 and their inverses; 2:1 and 1:2 where that
// brings it nearer to its neighbours), and the one whose beats stand out most from what
// lies between them is kept, if clearly.
std::vector<size_t> ConsistentBeats(const std::vector<double>& flux, std::vector<double>& period, double fps) {
  std::vector<size_t> beats = DynamicBeats(flux, period);
  std::vector<std::pair<size_t, size_t>> sections;
  for (size_t f = 0, start = 0; f <= period.size(); ++f)
    if (f == period.size() || std::abs(period[f] / period[start] - 1) > kSectionChange) {
      sections.push_back({start, f});
      start = f;
    }
  // Short stretches (the path's passage between two tempos) go with the one before them.
  std::vector<std::pair<size_t, size_t>> merged;
  for (const auto& s : sections)
    if (!merged.empty() && static_cast<double>(s.second - s.first) < kMinSectionS * fps) merged.back().second = s.second;
    else merged.push_back(s);
  if (merged.size() < 2) return beats;
  for (size_t s = 0; s < merged.size(); ++s) {
    const auto [lo, hi] = merged[s];
    const double here = PulseContrast(flux, beats, lo, hi);
    double best = here + kLevelMargin * std::abs(here);
    std::vector<double> bestPeriod;
    std::vector<size_t> bestBeats;
    // How far a period is from the neighbouring stretches' (in octaves): doubling or halving a
    // stretch is tried only where it brings the stretch nearer to them (more beats are always
    // found on the eighths, fewer on the half bars).
    auto apart = [&](double p) {
      double d = HUGE_VAL;
      for (size_t n : {s - 1, s + 1})
        if (n < merged.size()) d = std::min(d, std::abs(std::log2(p / period[(merged[n].first + merged[n].second) / 2])));
      return d;
    };
    const double mid = period[(lo + hi) / 2];
    for (double factor : {0.5, 2.0 / 3, 3.0 / 4, 4.0 / 3, 3.0 / 2, 2.0}) {
      if ((factor == 0.5 || factor == 2.0) && apart(mid * factor) >= apart(mid)) continue;
      std::vector<double> tried = period;
      bool inRange = true;
      for (size_t f = lo; f < hi; ++f) {
        tried[f] = period[f] * factor;
        inRange = inRange && tried[f] >= 60 * fps / kMaxBpm && tried[f] <= 60 * fps / kMinBpm;
      }
      if (!inRange) continue;
      std::vector<size_t> b = DynamicBeats(flux, tried);
      const double c = PulseContrast(flux, b, lo, hi);
      if (c > best) {
        best = c;
        bestPeriod = std::move(tried);
        bestBeats = std::move(b);
      }
    }
    if (!bestBeats.empty()) {
      period = std::move(bestPeriod);
      beats = std::move(bestBeats);
    }
  }
  return beats;
}

// Piecewise-constant tempo through the beats: a new piece where the local tempo has left the
// current one by more than a few percent for some beats running; gaps of rests left out.
std::vector<TempoChange> TempoMapOf(const std::vector<double>& beats) {
  std::vector<TempoChange> map;
  if (beats.size() < 3) return map;
  std::vector<double> gaps;
  for (size_t i = 1; i < beats.size(); ++i) gaps.push_back(beats[i] - beats[i - 1]);
  auto localGap = [&](size_t i) {
    std::vector<double> near;
    for (size_t j = i >= 3 ? i - 3 : 0; j < std::min(gaps.size(), i + 4); ++j) near.push_back(gaps[j]);
    std::nth_element(near.begin(), near.begin() + near.size() / 2, near.end());
    return near[near.size() / 2];
  };
  std::vector<size_t> starts = {0};
  double current = localGap(0);
  size_t run = 0;
  for (size_t i = 1; i < gaps.size(); ++i) {
    const double g = localGap(i);
    if (std::abs(g / current - 1) > 0.04) {
      if (++run >= 4) {
        starts.push_back(i - run + 1);
        current = g;
        run = 0;
      }
    } else {
      run = 0;
    }
  }
  starts.push_back(gaps.size());
  for (size_t s = 0; s + 1 < starts.size(); ++s) {
    double sum = 0;
    int count = 0;
    const double typical = localGap((starts[s] + starts[s + 1]) / 2);
    for (size_t i = starts[s]; i < starts[s + 1]; ++i)
      if (std::abs(gaps[i] / typical - 1) < 0.25) {
        sum += gaps[i];
        ++count;
      }
    if (count == 0) continue;
    const double bpm = 60000.0 * count / sum;
    if (!map.empty() && std::abs(bpm / map.back().bpm - 1) < 0.03) continue;
    map.push_back({beats[starts[s]], bpm});
  }
  return map;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The onsets' own view of the beat: each onset's salience (its flux, more for the low bins and
// for a note that lasts until the next), beat agents walked through them; in each stretch of the
// local tempo where the best agent reads the same pulse as the tracker and its beats land on
// clearly more salient onsets (the tracker sat on the offbeats of a swing, or lagged behind a
// change of tempo), the agent's beats replace the tracker's.
void OverrideByAgents(std::vector<double>& beats, const std::vector<double>& onsetsMs, const Novelty& novelty,
                      const std::vector<double>& period, double frameMs) {
  auto q95 = [](std::vector<double> v) {
    const size_t q = v.size() * 95 / 100;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(q), v.end());
    return std::max(1e-9, v[q]);
  };
  const double rawTop = q95(novelty.raw), lowTop = q95(novelty.low);
  std::vector<SalientOnset> onsets;
  for (size_t i = 0; i < onsetsMs.size(); ++i) {
    const long f = std::lround(onsetsMs[i] / frameMs);
    double raw = 0, low = 0;
    for (long k = f - 1; k <= f + 2; ++k)
      if (k >= 0 && k < static_cast<long>(novelty.raw.size())) {
        raw = std::max(raw, novelty.raw[static_cast<size_t>(k)]);
        low = std::max(low, novelty.low[static_cast<size_t>(k)]);
      }
    const double next = i + 1 < onsetsMs.size() ? onsetsMs[i + 1] - onsetsMs[i] : kLongNoteMs;
    onsets.push_back({onsetsMs[i], std::min(2.0, raw / rawTop) + kSalienceLow * std::min(2.0, low / lowTop) +
                                       kSalienceLong * std::min(1.0, next / kLongNoteMs)});
  }
  const double minMs = 60000 / kMaxBpm, maxMs = 60000 / kMinBpm;
  const std::vector<double> periods = IntervalPeriods(onsets, minMs, maxMs, kAgentPeriods);
  const std::vector<double> agent = BestAgentBeats(onsets, periods, minMs, maxMs);
  if (agent.size() < 4) return;
  // The stretches of the local tempo, as the tracker found them.
  std::vector<std::pair<double, double>> stretches;
  for (size_t f = 0, start = 0; f <= period.size(); ++f)
    if (f == period.size() || std::abs(period[f] / period[start] - 1) > kSectionChange) {
      const double lo = static_cast<double>(start) * frameMs, hi = f == period.size() ? HUGE_VAL : static_cast<double>(f) * frameMs;
      if (!stretches.empty() && hi - lo < kMinSectionS * 1000) stretches.back().second = hi;
      else stretches.push_back({lo, hi});
      start = f;
    }
  std::vector<double> out;
  for (const auto& [lo, hi] : stretches) {
    std::vector<double> mine, theirs;
    for (double b : beats) if (b >= lo && b < hi) mine.push_back(b);
    for (double b : agent) if (b >= lo && b < hi) theirs.push_back(b);
    bool take = false;
    if (mine.size() >= 4 && theirs.size() >= 4) {
      std::vector<double> g1, g2;
      for (size_t i = 1; i < mine.size(); ++i) g1.push_back(mine[i] - mine[i - 1]);
      for (size_t i = 1; i < theirs.size(); ++i) g2.push_back(theirs[i] - theirs[i - 1]);
      const double ratio = Median(g2) / Median(g1);
      // Only a reading of the same pulse: the agents' 3:2 and 4:3 readings were right more
      // often than the tracker's on the tuning pieces, but their phase was not (see the README).
      const bool samePulse = std::abs(ratio - 1) < kAgentSamePulse;
      const double sMine = AgentScore(onsets, mine, lo, hi), sTheirs = AgentScore(onsets, theirs, lo, hi);
      take = samePulse && sTheirs > sMine + kAgentMargin * std::abs(sMine);
    }
    for (double b : take ? theirs : mine) out.push_back(b);
  }
  std::sort(out.begin(), out.end());
  beats = std::move(out);
}

// The onset detector's choices, made on the pieces of the real-music benchmark it was tuned on.
constexpr double kJoinMs = 40;        // the second detector's onset this near one of the main one's is the same note
constexpr size_t kLoudPercent = 95;   // the loud frames: this share of the frames has less flux
// An onset the second detector alone heard: the loudest of the kRiseFrames frames from it on
// must be kRiseBy louder than the loudest of the kRiseFrames before it.
constexpr long kRiseFrames = 5;
constexpr double kRiseBy = 1.1;

// One aubio onset detector over the whole track, at aubio's own settings for `method` but for
// the threshold, the gap and the silence; ascending times (ms).
std::vector<double> AubioOnsets(const std::vector<float>& pcm, int rate, const std::string& method, int window,
                                float threshold, const OnsetOptions& o) {
  std::vector<double> onsets;
  std::unique_ptr<aubio_onset_t, OnsetFreer> onset(new_aubio_onset(
      method.c_str(), static_cast<uint_t>(window), static_cast<uint_t>(o.hop), static_cast<uint_t>(rate)));
  if (!onset) return onsets;
  aubio_onset_set_threshold(onset.get(), threshold);
  aubio_onset_set_minioi_ms(onset.get(), o.minGapMs);
  aubio_onset_set_silence(onset.get(), o.silenceDb);
  RunHops(pcm, o.hop, [&](fvec_t* in, fvec_t* out) {
    aubio_onset_do(onset.get(), in, out);
    if (out->data[0] != 0) {
      const double t = std::max(0.0, static_cast<double>(aubio_onset_get_last_ms(onset.get())));
      if (onsets.empty() || t > onsets.back()) onsets.push_back(t);
    }
  });
  return onsets;
}

struct FoundOnset {
  double ms = 0;
  bool added = false;  // found by the second detector alone
};

// `main`'s onsets and those of `extra` that have none of `main`'s within kJoinMs, ascending.
std::vector<FoundOnset> Joined(const std::vector<double>& main, const std::vector<double>& extra) {
  std::vector<FoundOnset> out;
  for (double t : main) out.push_back({t, false});
  for (double t : extra)
    if (main.empty() || std::abs(Nearest(main, t) - t) > kJoinMs) out.push_back({t, true});
  std::sort(out.begin(), out.end(), [](const FoundOnset& a, const FoundOnset& b) { return a.ms < b.ms; });
  return out;
}

}  // namespace

std::vector<double> DetectOnsets(const std::vector<float>& pcm, int rate, const OnsetOptions& o) {
  if (pcm.empty() || rate <= 0 || o.hop <= 0) return {};
  const std::vector<FoundOnset> found =
      Joined(AubioOnsets(pcm, rate, o.method, o.window, o.threshold, o),
             o.second.empty() ? std::vector<double>{} : AubioOnsets(pcm, rate, o.second, o.secondWindow, o.secondThreshold, o));
  std::vector<double> kept;
  if (o.gate <= 0) {
    for (const FoundOnset& f : found) kept.push_back(f.ms);
    return kept;
  }
  // An onset in a decaying sound (a reverb tail, a cymbal ringing out, the second hit a
  // detector hears in a drum's decay) brings little new to the spectrum: the flux of the log
  // magnitudes, against the loudest neighbour a frame before, stays low there, while a note,
  // however soft, adds partials of its own.
  const Novelty novelty = NoveltyOf(pcm, rate, o.hop, 1.0);
  if (novelty.raw.empty()) return kept;
  std::vector<double> sorted = novelty.raw;
  const size_t q = sorted.size() * kLoudPercent / 100;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(q), sorted.end());
  const double gate = o.gate * sorted[q];
  const long frames = static_cast<long>(novelty.raw.size());
  for (const FoundOnset& candidate : found) {
    const long f = std::lround(candidate.ms / 1000 * novelty.fps);
    double most = 0;
    for (long i = std::max(0L, f - 2); i <= std::min(frames - 1, f + 3); ++i) most = std::max(most, novelty.raw[static_cast<size_t>(i)]);
    if (most < gate) continue;
    // What the second detector alone heard must also lift the level above what it was just
    // before (a note, however soft, does; a drum whose low partial rings out, or a held chord
    // whose notes beat against each other, its level rising and falling frame by frame, does
    // not: over as many frames before as after, both see the same loudest frame).
    if (candidate.added) {
      double before = 0, after = 0;
      for (long i = std::max(0L, f - kRiseFrames); i < std::min(frames, f); ++i)
        before = std::max(before, novelty.level[static_cast<size_t>(i)]);
      for (long i = std::max(0L, f); i < std::min(frames, f + kRiseFrames); ++i)
        after = std::max(after, novelty.level[static_cast<size_t>(i)]);
      if (after < kRiseBy * before) continue;
    }
    kept.push_back(candidate.ms);
  }
  return kept;
}

BeatTrack TrackBeats(const std::vector<float>& pcm, int rate, const std::vector<double>& onsetsMs,
                     const BeatOptions& o) {
  BeatTrack track;
  if (pcm.empty() || rate <= 0) return track;
  if (!o.refine) {  // aubio's tracker as it comes, for comparison
    std::unique_ptr<aubio_tempo_t, TempoFreer> tempo(new_aubio_tempo(
        "default", static_cast<uint_t>(o.window), static_cast<uint_t>(o.hop), static_cast<uint_t>(rate)));
    if (!tempo) return track;
    RunHops(pcm, o.hop, [&](fvec_t* in, fvec_t* out) {
      aubio_tempo_do(tempo.get(), in, out);
      if (out->data[0] != 0) {
        const double t = aubio_tempo_get_last_ms(tempo.get());
        if (t >= 0 && (track.beatsMs.empty() || t > track.beatsMs.back())) track.beatsMs.push_back(t);
      }
    });
    track.bpm = aubio_tempo_get_bpm(tempo.get());
    return track;
  }
  const int hop = std::max(64, static_cast<int>(std::lround(o.hop * static_cast<double>(rate) / kAnalysisRate)));
  const Novelty novelty = NoveltyOf(pcm, rate, hop, kLowWeight, true);
  if (novelty.flux.empty()) return track;
  std::vector<double> period = LocalPeriods(novelty.flux, novelty.fps);
  const std::vector<size_t> frames = ConsistentBeats(novelty.flux, period, novelty.fps);

  // Music is where notes begin and where it is heard: no beat more than a while after the last
  // onset before it (a rest, the end), nor before the first; and none where the sound has stayed
  // far below the track's loud passages for a while (a reverb tail, the silence after the end),
  // whatever onsets the decaying sound may have brought.
  const double peak = novelty.level.empty() ? 0 : *std::max_element(novelty.level.begin(), novelty.level.end());
  std::vector<long> lastHeard(novelty.level.size(), -1);
  double endMs = 0;  // the latest frame at or before each that is heard
  {
    std::vector<double> sorted = novelty.level;
    const size_t q = sorted.size() * 95 / 100;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(q), sorted.end());
    const double heard = std::max(peak * 1e-3, sorted[q] * std::pow(10.0, -kQuietDb / 20));
    for (size_t i = 0; i < lastHeard.size(); ++i)
      lastHeard[i] = novelty.level[i] > heard ? static_cast<long>(i) : i > 0 ? lastHeard[i - 1] : -1;
    // The music's end: the last frame within kEndDb of the loud passages; what follows is its
    // notes' release and the room's reverb dying away.
    const double loud = sorted[q] * std::pow(10.0, -kEndDb / 20);
    for (size_t i = novelty.level.size(); i-- > 0;)
      if (novelty.level[i] > loud) {
        endMs = static_cast<double>(i + 1) / novelty.fps * 1000 + kAfterEndMs;
        break;
      }
  }
  // Soft notes under the pedal in a reverberant room may give the onset detector nothing for
  // seconds while the tracker's flux still sees them begin: a frame kNoteFlux spreads above its
  // surroundings counts as a note too. The latest such frame at or before each frame:
  std::vector<long> lastNote(novelty.flux.size(), -1);
  for (size_t i = 0; i < lastNote.size(); ++i)
    lastNote[i] = novelty.flux[i] > kNoteFlux ? static_cast<long>(i) : i > 0 ? lastNote[i - 1] : -1;
  auto sounding = [&](double ms) {
    if (!onsetsMs.empty()) {
      auto it = std::upper_bound(onsetsMs.begin(), onsetsMs.end(), ms + kBeforeFirstOnsetMs);
      const long f = std::min(static_cast<long>(lastNote.size()) - 1, std::lround((ms + kBeforeFirstOnsetMs) / 1000 * novelty.fps));
      const bool byFlux = f >= 0 && lastNote[static_cast<size_t>(f)] >= 0 &&
                          static_cast<double>(lastNote[static_cast<size_t>(f)]) >= (ms - kRestMs) / 1000 * novelty.fps;
      if ((it == onsetsMs.begin() || *(it - 1) < ms - kRestMs) && !byFlux) return false;
    }
    if (lastHeard.empty() || ms > endMs) return false;
    const long f = std::min(static_cast<long>(lastHeard.size()) - 1, std::lround((ms + kBeforeFirstOnsetMs) / 1000 * novelty.fps));
    return f >= 0 && lastHeard[static_cast<size_t>(f)] >= 0 &&
           static_cast<double>(lastHeard[static_cast<size_t>(f)]) >= (ms - kQuietMs) / 1000 * novelty.fps;
  };
  const double frameMs = 1000.0 / novelty.fps;
  for (size_t f : frames) {
    // A frame's flux tells of the sound that began within it: its middle is the beat.
    double t = (static_cast<double>(f) + 0.5) * frameMs;
    if (!sounding(t) || peak <= 0) continue;
    if (!onsetsMs.empty()) {  // onsets are placed more finely than frames
      const double near = Nearest(onsetsMs, t);
      if (std::abs(near - t) <= std::min(kSnapMs, period[f] * frameMs / 8)) t = near;
    }
    if (track.beatsMs.empty() || t > track.beatsMs.back()) track.beatsMs.push_back(t);
  }
  if (onsetsMs.size() > 8 && track.beatsMs.size() > 4) OverrideByAgents(track.beatsMs, onsetsMs, novelty, period, frameMs);
  // The phase: the tracker may sit on the offbeats (straight or swung) for a stretch, where they
  // are as loud as the beats. More notes start on the beat than off it: in each stretch of
  // beats, the shift that lands on the most onsets wins, if clearly.
  if (!onsetsMs.empty() && track.beatsMs.size() > 4) {
    std::vector<double>& b = track.beatsMs;
    auto hits = [&](size_t from, size_t to, double shift) {
      int n = 0;
      for (size_t i = from; i < to; ++i) {
        const double gap = i + 1 < b.size() ? b[i + 1] - b[i] : b[i] - b[i - 1];
        const double t = b[i] + shift * gap;
        if (std::abs(Nearest(onsetsMs, t) - t) <= 40) ++n;
      }
      return n;
    };
    // Beats from..to moved by `shift` of their gap, each onto an onset that near.
    auto shiftStretch = [&](size_t from, size_t to, double shift) {
      std::vector<double> shifted(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
      for (size_t i = from; i < to; ++i) {
        const double gap = i + 1 < b.size() ? b[i + 1] - b[i] : b[i] - b[i - 1];
        double t = b[i] + shift * gap;
        const double near = Nearest(onsetsMs, t);
        if (std::abs(near - t) <= kSnapMs) t = near;
        shifted[i - from] = t;
      }
      std::copy(shifted.begin(), shifted.end(), b.begin() + static_cast<long>(from));
    };
    const size_t chunk = kPhaseStretch;
    for (size_t from = 0; from < b.size(); from += chunk) {
      const size_t to = std::min(b.size(), from + chunk);
      const int here = hits(from, to, 0);
      double best = 0;
      int bestHits = here;
      for (double shift : {0.5, 1.0 / 3, 2.0 / 3, -1.0 / 3})
        if (int h = hits(from, to, shift); h > bestHits) {
          bestHits = h;
          best = shift;
        }
      if (best != 0 && bestHits >= here + kPhaseMargin * static_cast<double>(to - from)) shiftStretch(from, to, best);
    }
    if (!novelty.chroma.empty()) {
      // Chords change on the beat and rarely between: where the offbeats carry as many notes
      // as the beats, the harmony tells them apart. In each stretch of beats the shift whose
      // moments see the most change of pitch classes wins, if clearly.
      const auto& cs = novelty.chroma;
      const long last = static_cast<long>(cs.size()) - 1;
      auto change = [&](double ms, double reachMs) {
        const long at = std::lround(ms / frameMs), w = std::max(2L, std::lround(reachMs / frameMs));
        if (at - w < 0 || at + w > last) return 0.0;
        double dot = 0, l2 = 0, r2 = 0;
        for (size_t c = 0; c < 12; ++c) {
          const double l = cs[static_cast<size_t>(at)][c] - cs[static_cast<size_t>(at - w)][c];
          const double r = cs[static_cast<size_t>(at + w)][c] - cs[static_cast<size_t>(at)][c];
          dot += l * r;
          l2 += l * l;
          r2 += r * r;
        }
        return l2 > 0 && r2 > 0 ? 1 - dot / std::sqrt(l2 * r2) : 0.0;
      };
      auto harmony = [&](size_t from, size_t to, double shift) {
        double sum = 0;
        for (size_t i = from; i < to; ++i) {
          const double gap = i + 1 < b.size() ? b[i + 1] - b[i] : b[i] - b[i - 1];
          sum += change(b[i] + shift * gap, kHarmonyReach * gap);
        }
        return sum;
      };
      // How much new sound the low bins (kick, bass) bring at the moments: a shift never leaves
      // moments with more of it for moments with less (the kick of a groove stays on the beat).
      auto low = [&](size_t from, size_t to, double shift) {
        double sum = 0;
        for (size_t i = from; i < to; ++i) {
          const double gap = i + 1 < b.size() ? b[i + 1] - b[i] : b[i] - b[i - 1];
          const long at = std::lround((b[i] + shift * gap) / frameMs - 0.5);
          double most = 0;
          for (long f = at - 2; f <= at + 2; ++f)
            if (f >= 0 && f < static_cast<long>(novelty.low.size())) most = std::max(most, novelty.low[static_cast<size_t>(f)]);
          sum += most;
        }
        return sum;
      };
      for (size_t from = 0; from < b.size(); from += kHarmonyStretch) {
        const size_t to = std::min(b.size(), from + kHarmonyStretch);
        const double here = harmony(from, to, 0), lowHere = low(from, to, 0);
        double best = 0, bestChange = here;
        for (double shift : {0.5, 1.0 / 3, 2.0 / 3})
          if (double h = harmony(from, to, shift); h > bestChange && low(from, to, shift) >= lowHere) {
            bestChange = h;
            best = shift;
          }
        if (best != 0 && bestChange >= here * (1 + kHarmonyMargin)) shiftStretch(from, to, best);
      }
    }
    // Swing is long then short: the note between two beats comes two thirds of the way, not
    // one third. Beats whose in-between notes come at one third (and hardly at two thirds) sit
    // on the swung offbeats; the beat is that third later.
    bool swungBefore = false;  // a short last stretch goes with the one before it
    for (size_t from = 0; from < b.size(); from += kSwingStretch) {
      const size_t to = std::min(b.size(), from + kSwingStretch);
      const int third = hits(from, to, 1.0 / 3), twoThirds = hits(from, to, 2.0 / 3), half = hits(from, to, 0.5);
      const bool swung = to - from < kSwingStretch / 2 && from > 0
                             ? swungBefore
                             : third >= kSwingShare * static_cast<double>(to - from) &&
                                   third >= kSwingOver * std::max(twoThirds, half);
      if (swung) shiftStretch(from, to, 1.0 / 3);
      swungBefore = swung;
    }
    std::vector<double> clean;
    for (double t : b)
      if (sounding(t) && (clean.empty() || t > clean.back() + 100)) clean.push_back(t);
    b = std::move(clean);
  }
  track.tempoMap = TempoMapOf(track.beatsMs);
  // The main tempo: the one that lasts longest.
  double longest = -1;
  for (size_t i = 0; i < track.tempoMap.size(); ++i) {
    const double until = i + 1 < track.tempoMap.size() ? track.tempoMap[i + 1].ms : track.beatsMs.back();
    if (until - track.tempoMap[i].ms > longest) {
      longest = until - track.tempoMap[i].ms;
      track.bpm = track.tempoMap[i].bpm;
    }
  }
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
