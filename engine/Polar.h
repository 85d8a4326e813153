#pragma once
// Polar points: whole degrees, counter-clockwise on the screen (y grows down, so dy is subtracted).
// theta = (A mod 360) / 180 * 3.14159265358979 with pi to exactly these 15 digits; offsets are
// Trunc(Cos(theta) * f1 * f2 ...), multiplied left to right, truncated toward zero.
#include <cmath>

namespace tv {

inline constexpr double kPi15 = 3.14159265358979;

inline double Theta(int degrees) { return static_cast<double>(degrees % 360) / 180.0 * kPi15; }

// cos and sin of one angle.
struct UnitVector {
  double c = 1.0, s = 0.0;
};

namespace detail {
// Every value a reduced angle can take (-359..359), computed once by the same formula, so a
// look-up gives exactly what a fresh cos/sin of Theta would.
struct UnitTable {
  UnitVector v[719];
  UnitTable() {
    for (int d = -359; d <= 359; ++d) {
      const double t = Theta(d);
      v[d + 359] = {std::cos(t), std::sin(t)};
    }
  }
};
}  // namespace detail

inline const UnitVector& Unit(int degrees) {
  static const detail::UnitTable table;
  return table.v[degrees % 360 + 359];
}

// Trunc(Cos(theta) * a * b) and Trunc(Sin(theta) * a * b), factors applied in this order.
inline int CosOffset(int degrees, double a, double b = 1.0) {
  return static_cast<int>(std::trunc(Unit(degrees).c * a * b));
}
inline int SinOffset(int degrees, double a, double b = 1.0) {
  return static_cast<int>(std::trunc(Unit(degrees).s * a * b));
}

// Trunc(u * a * b), factors applied in this order; u is a cosine or sine from Unit().
inline int Offset(double u, double a, double b = 1.0) { return static_cast<int>(std::trunc(u * a * b)); }

}  // namespace tv
