#pragma once
// Polar points: whole degrees, counter-clockwise on the screen (y grows down, so dy is subtracted).
// theta = (A mod 360) / 180 * 3.14159265358979 with pi to exactly these 15 digits; offsets are
// Trunc(Cos(theta) * f1 * f2 ...), multiplied left to right, truncated toward zero.
#include <cmath>

namespace tv {

inline constexpr double kPi15 = 3.14159265358979;

inline double Theta(int degrees) { return static_cast<double>(degrees % 360) / 180.0 * kPi15; }

// Trunc(Cos(theta) * a * b) and Trunc(Sin(theta) * a * b), factors applied in this order.
inline int CosOffset(int degrees, double a, double b = 1.0) {
  return static_cast<int>(std::trunc(std::cos(Theta(degrees)) * a * b));
}
inline int SinOffset(int degrees, double a, double b = 1.0) {
  return static_cast<int>(std::trunc(std::sin(Theta(degrees)) * a * b));
}

// cos and sin of one angle, for routines that put several points on the same angle (the product
// Cos(theta) * a * b is the same whether Cos(theta) is computed once or per point).
struct UnitVector {
  double c = 1.0, s = 0.0;
};
inline UnitVector Unit(int degrees) {
  const double t = Theta(degrees);
  return {std::cos(t), std::sin(t)};
}
// Trunc(u * a * b), factors applied in this order; u is a cosine or sine from Unit().
inline int Offset(double u, double a, double b = 1.0) { return static_cast<int>(std::trunc(u * a * b)); }

}  // namespace tv
