#pragma once
// All randomness of the engine and the launch sources goes through one of these.
namespace tv {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Uniform integer in 0 .. n-1 (n >= 1; n < 1 returns 0).
  virtual int uniform(int n) = 0;
  virtual void seedFromClock() = 0;
  // Uniform integer in lo .. hi inclusive.
  int between(int lo, int hi) { return lo + uniform(hi - lo + 1); }
};

}  // namespace tv
