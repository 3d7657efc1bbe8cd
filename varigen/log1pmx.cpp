// log(1 + x) - x, the quantity in which the binomial and gamma acceptance tests
// of large parameters must be evaluated: for small x both terms nearly cancel.
#include "varigen/generator.h"
#include "varigen/maths.h"

#include <cmath>

namespace varigen {

// With v = x / (2 + x), log(1 + x) = 2 atanh(v) = 2 (v + v^3/3 + v^5/5 + ...)
// and 2 v - x = -x v, so log(1 + x) - x = -x v + 2 (v^3/3 + v^5/5 + ...).
// Below |x| = 1/4, v^2 < 0.021 and twelve terms reach full precision.
double log1pmx(double x) {
  if (!(std::fabs(x) < 0.25)) return log_one_plus(x) - x;
  const double v = x / (2.0 + x);
  const double v2 = v * v;
  double series = 1.0 / 25;
  for (int k = 11; k >= 1; --k) series = 1.0 / (2 * k + 1) + v2 * series;
  return -x * v + 2.0 * v * v2 * series;
}

}  // namespace varigen
