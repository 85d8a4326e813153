// Writes the two default launch sounds: "BigFire.wav" (a deep boom with a long crackle) and
// "Tarvelle.wav" (a short whistle and pop). 16-bit mono PCM at 22 050 Hz, made from a fixed seed so
// every build writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

void WriteLe(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool WriteWave(const std::string& path, const std::vector<double>& samples) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  WriteLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  WriteLe(out, 16, 4);          // fmt chunk size
  WriteLe(out, 1, 2);           // PCM
  WriteLe(out, 1, 2);           // mono
  WriteLe(out, kRate, 4);
  WriteLe(out, kRate * 2, 4);   // bytes per second
  WriteLe(out, 2, 2);           // block align
  WriteLe(out, 16, 2);          // bits per sample
  out.write("data", 4);
  WriteLe(out, dataBytes, 4);
  for (double s : samples) {
    const double clamped = s > 1.0 ? 1.0 : (s < -1.0 ? -1.0 : s);
    WriteLe(out, static_cast<uint32_t>(static_cast<int16_t>(std::lround(clamped * 32000.0))), 2);
  }
  return static_cast<bool>(out);
}

// A low thump, then noise bursts that thin out: the big shell opening.
std::vector<double> BigFire() {
  std::mt19937 gen(1998);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int n = kRate * 3 / 2;  // 1.5 s
  std::vector<double> s(static_cast<size_t>(n));
  double lowpass = 0.0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double boomFreq = 55.0 + 60.0 * std::exp(-t * 12.0);
    const double boom = std::sin(kTwoPi * boomFreq * t) * std::exp(-t * 5.0);
    lowpass += 0.25 * (noise(gen) - lowpass);
    const double rumble = lowpass * std::exp(-t * 3.0) * 0.6;
    const double crackleChance = 0.004 * std::exp(-(t - 0.3) * (t - 0.3) * 4.0);
    const double crackle = (t > 0.15 && unit(gen) < crackleChance) ? noise(gen) * 0.8 : 0.0;
    s[static_cast<size_t>(i)] = 0.85 * boom + rumble + crackle;
  }
  return s;
}

// A rising whistle followed by a sharp pop.
std::vector<double> SmallFire() {
  std::mt19937 gen(2002);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  const int whistle = kRate * 35 / 100;  // 0.35 s
  const int pop = kRate * 45 / 100;      // 0.45 s
  std::vector<double> s;
  s.reserve(static_cast<size_t>(whistle + pop));
  double phase = 0.0;
  for (int i = 0; i < whistle; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double freq = 900.0 + 2200.0 * t / 0.35;
    phase += kTwoPi * freq / kRate;
    const double envelope = std::min(1.0, t * 20.0) * 0.25;
    s.push_back(std::sin(phase) * envelope + noise(gen) * 0.03);
  }
  double lowpass = 0.0;
  for (int i = 0; i < pop; ++i) {
    const double t = static_cast<double>(i) / kRate;
    lowpass += 0.5 * (noise(gen) - lowpass);
    s.push_back(lowpass * std::exp(-t * 14.0) + std::sin(kTwoPi * 140.0 * t) * std::exp(-t * 18.0) * 0.5);
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvelle-make-waves OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  if (!WriteWave(dir + "BigFire.wav", BigFire()) || !WriteWave(dir + "Tarvelle.wav", SmallFire())) {
    std::fprintf(stderr, "tarvelle-make-waves: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
