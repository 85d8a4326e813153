#pragma once
// The random source of the windows: std::mt19937, seeded from the clock.
#include "RandomSource.h"

#include <random>

namespace tv {

class MtRandom : public RandomSource {
 public:
  explicit MtRandom(unsigned seed = 1) : gen_(seed) {}
  int uniform(int n) override {
    if (n <= 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(gen_);
  }
  void seedFromClock() override;
  void seed(unsigned s) { gen_.seed(s); }

 private:
  std::mt19937 gen_;
};

}  // namespace tv
