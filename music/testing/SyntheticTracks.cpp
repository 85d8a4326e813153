#include "SyntheticTracks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace tv::music::testing {
namespace {

constexpr double kPi = std::numbers::pi;

size_t At(double ms, int rate) { return static_cast<size_t>(std::llround(ms * rate / 1000.0)); }

void Add(std::vector<float>& pcm, size_t at, const std::vector<float>& sound, float gain) {
  for (size_t i = 0; i < sound.size() && at + i < pcm.size(); ++i) pcm[at + i] += gain * sound[i];
}

std::vector<float> Kick(int rate) {
  std::vector<float> v(static_cast<size_t>(rate * 0.25));
  double phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += 2 * kPi * (50 + 100 * std::exp(-t * 30)) / rate;
    v[i] = static_cast<float>(std::sin(phase) * std::exp(-t * 14));
  }
  return v;
}

std::vector<float> Snare(int rate, std::mt19937& rng) {
  std::uniform_real_distribution<double> noise(-1, 1);
  std::vector<float> v(static_cast<size_t>(rate * 0.2));
  for (size_t i = 0; i < v.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    v[i] = static_cast<float>((0.7 * noise(rng) + 0.5 * std::sin(2 * kPi * 190 * t)) * std::exp(-t * 22));
  }
  return v;
}

std::vector<float> Hat(int rate, std::mt19937& rng) {
  std::uniform_real_distribution<double> noise(-1, 1);
  std::vector<float> v(static_cast<size_t>(rate * 0.06));
  double last = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double n = noise(rng);
    v[i] = static_cast<float>((n - last) * 0.5 * std::exp(-t * 70));  // a first difference: the highs
    last = n;
  }
  return v;
}

// Karplus-Strong: a burst of noise circulating through a delay line with a gentle low-pass.
std::vector<float> Pluck(double freq, int rate, std::mt19937& rng) {
  std::uniform_real_distribution<double> noise(-1, 1);
  const size_t period = static_cast<size_t>(std::lround(rate / freq));
  std::vector<double> line(period);
  for (double& x : line) x = noise(rng);
  std::vector<float> v(static_cast<size_t>(rate * 0.6));
  for (size_t i = 0; i < v.size(); ++i) {
    const size_t k = i % period;
    const double out = line[k];
    line[k] = 0.996 * 0.5 * (line[k] + line[(k + 1) % period]);
    v[i] = static_cast<float>(out);
  }
  return v;
}

void AddChordAndNoise(std::vector<float>& pcm, int rate, std::mt19937& rng, float chordGain, float noiseGain) {
  std::uniform_real_distribution<double> noise(-1, 1);
  const double notes[] = {220.0, 261.63, 329.63, 440.0};
  const size_t fade = static_cast<size_t>(rate * 1.5);
  for (size_t i = 0; i < pcm.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double chord = 0;
    for (double f : notes) chord += std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t);
    const double env = std::min(1.0, static_cast<double>(i) / fade);
    pcm[i] += static_cast<float>(chordGain * env * chord / 4 + noiseGain * noise(rng));
  }
}

void Limit(std::vector<float>& pcm) {
  float peak = 0;
  for (float x : pcm) peak = std::max(peak, std::abs(x));
  if (peak > 0.98f)
    for (float& x : pcm) x *= 0.98f / peak;
}

void AddDrums(SyntheticTrack& track, double bpm, double seconds, std::mt19937& rng, bool beats) {
  const int rate = track.rate;
  const std::vector<float> kick = Kick(rate), hat = Hat(rate, rng);
  const double beat = 60000.0 / bpm;
  int n = 0;
  for (double t = 500; t < seconds * 1000 - 300; t += beat / 2, ++n) {
    const size_t at = At(t, rate);
    if (n % 2 == 0) {
      if (n % 4 == 0) Add(track.pcm, at, kick, 0.8f);
      else Add(track.pcm, at, Snare(rate, rng), 0.5f);
      if (beats) track.beatsMs.push_back(t);
    }
    Add(track.pcm, at, hat, 0.35f);
    track.onsetsMs.push_back(t);
  }
}

}  // namespace

SyntheticTrack SteadyDrums(double bpm, double seconds, int rate, uint32_t seed) {
  SyntheticTrack track{"steady drums", std::vector<float>(static_cast<size_t>(seconds * rate)), rate, {}, {}, bpm};
  std::mt19937 rng(seed);
  AddDrums(track, bpm, seconds, rng, true);
  Limit(track.pcm);
  return track;
}

SyntheticTrack IrregularRhythm(double seconds, int rate, uint32_t seed) {
  SyntheticTrack track{"irregular rhythm", std::vector<float>(static_cast<size_t>(seconds * rate)), rate, {}, {}, 0};
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> gap(120, 700), gain(0.35, 1.0);
  std::uniform_int_distribution<int> kind(0, 2);
  const std::vector<float> kick = Kick(rate), hat = Hat(rate, rng);
  for (double t = 400; t < seconds * 1000 - 300; t += gap(rng)) {
    const size_t at = At(t, rate);
    const float g = static_cast<float>(gain(rng));
    switch (kind(rng)) {
      case 0: Add(track.pcm, at, kick, 0.8f * g); break;
      case 1: Add(track.pcm, at, Snare(rate, rng), 0.55f * g); break;
      default: Add(track.pcm, at, hat, 0.6f * g); break;
    }
    track.onsetsMs.push_back(t);
  }
  Limit(track.pcm);
  return track;
}

SyntheticTrack SoftPlucks(double bpm, double seconds, int rate, uint32_t seed) {
  SyntheticTrack track{"soft plucks over a chord", std::vector<float>(static_cast<size_t>(seconds * rate)), rate, {}, {}, 0};
  std::mt19937 rng(seed);
  AddChordAndNoise(track.pcm, rate, rng, 0.5f, 0.02f);
  const double scale[] = {440.0, 493.9, 523.3, 587.3, 659.3, 784.0, 880.0};
  std::uniform_int_distribution<int> note(0, 6), rest(0, 3);
  const double step = 60000.0 / bpm / 2;
  for (double t = 2000; t < seconds * 1000 - 700; t += step) {
    if (rest(rng) == 0) continue;
    Add(track.pcm, At(t, rate), Pluck(scale[note(rng)], rate, rng), 0.06f);
    track.onsetsMs.push_back(t);
  }
  Limit(track.pcm);
  return track;
}

SyntheticTrack Song(double bpm, double seconds, int rate, uint32_t seed) {
  SyntheticTrack track{"song", std::vector<float>(static_cast<size_t>(seconds * rate)), rate, {}, {}, bpm};
  std::mt19937 rng(seed);
  AddChordAndNoise(track.pcm, rate, rng, 0.3f, 0.01f);
  AddDrums(track, bpm, seconds, rng, true);
  const double step = 60000.0 / bpm / 2;
  for (double t = 500 + step / 2; t < seconds * 1000 - 700; t += 2 * step)
    Add(track.pcm, At(t, rate), Pluck(523.3, rate, rng), 0.15f);
  Limit(track.pcm);
  return track;
}

std::vector<float> Clicks(const std::vector<double>& timesMs, double seconds, int rate) {
  std::vector<float> pcm(static_cast<size_t>(seconds * rate));
  const size_t width = static_cast<size_t>(rate / 200);
  for (double t : timesMs)
    for (size_t i = 0; i < width && At(t, rate) + i < pcm.size(); ++i)
      pcm[At(t, rate) + i] = static_cast<float>(0.9 * std::sin(2 * kPi * 2000.0 * static_cast<double>(i) / rate + kPi / 2));
  return pcm;
}

}  // namespace tv::music::testing
