// digamma, trigamma and tetragamma of the special-function library, one call
// at a time: reflection for negative non-integers, a series near 0, and a
// recurrence up to the asymptotic series. The series of trigamma and
// tetragamma are the ones their lanes take (special/steps.h), so their
// element loops (special/lanes.cpp) give their bits.
#include <cmath>
#include <cstdint>

#include "special/special.h"
#include "special/steps.h"

using special_steps::default_nan;
using special_steps::kInf;
using special_steps::kPi;
using special_steps::tetragamma_series;
using special_steps::trigamma_series;

namespace {

// True at the poles of the polygamma functions: +0, -0, the negative integers
// (every negative double of magnitude 2^52 or more is one).
bool is_pole(double x) { return x <= 0.0 && std::floor(x) == x; }

}  // namespace

double digamma(double x) {
  if (x == -kInf || std::isnan(x)) return default_nan();
  if (is_pole(x)) return -kInf;
  if (x < 0.0) return digamma(1.0 - x) + kPi / std::tan(x * -3.141592653589793);
  if (x <= 1e-6) return x * 1.6449340668482264 + (-1.0 / x + -0.5772156649015329);
  double sum = 0.0;
  while (x < 12.0) {
    sum = sum - 1.0 / x;
    x = x + 1.0;
  }
  const double r = 1.0 / x;
  const double r2 = r * r;
  double p = (-0.007575757575757576 * r2) + 0.004166666666666667;
  p = p * r2;
  p = 0.003968253968253968 - p;
  p = p * r2;
  p = 0.008333333333333333 - p;
  p = p * r2;
  p = 0.08333333333333333 - p;
  p = p * r2;
  return (sum + ((-0.5 * r) + std::log(x))) - p;
}


double trigamma(double x) {
  if (x == -kInf || std::isnan(x)) return default_nan();
  if (is_pole(x)) return kInf;
  if (x < 0.0) {
    const double s = std::sin(-3.141592653589793 * x);
    const double b = kPi / s;
    return b * b - trigamma(1.0 - x);
  }
  if (x <= 0.0001) return x * -2.4041138063191885 + (1.0 / (x * x) + 1.6449340668482264);
  double sum = 0.0;
  while (x < 8.0) {
    sum = sum + 1.0 / (x * x);
    x = x + 1.0;
  }
  double value;
  trigamma_series(x, sum, value);
  return value;
}

double tetragamma(double x) {
  if (x == -kInf || std::isnan(x)) return default_nan();
  if (is_pole(x)) return -kInf;
  if (x < 0.0) {
    const double angle = x * kPi;
    const double s = std::sin(angle);
    const double v = std::cos(angle);
    const double b = kPi / s;
    const double u = (b * b) * b;
    return tetragamma(1.0 - x) - (u + u) * v;
  }
  if (x <= 0.0001) {
    return x * 6.493939402266829 + (-2.0 / ((x * x) * x) + -2.4041138063191885);
  }
  double sum = 0.0;
  while (x < 8.0) {
    sum = sum + -2.0 / ((x * x) * x);
    x = x + 1.0;
  }
  double value;
  tetragamma_series(x, sum, value);
  return value;
}
