// log-gamma (logfact), the multivariate log-gamma (logfact2) and the log-sum
// (logSum) of the special-function library, one call at a time. logfact's
// series is the one its lanes take (special/steps.h), so its element loops
// (special/lanes.cpp, special/log_lanes.cpp) give its bits.
#include <cassert>
#include <cmath>
#include <cstdint>

#include "special/special.h"
#include "special/steps.h"

using special_steps::default_nan;
using special_steps::kInf;
using special_steps::lanczos_log_gamma;
using special_steps::lanczos_sum;

double logfact(double x) {
  if (x < 0.0) return default_nan();
  if (x == 0.0) return kInf;
  if (!std::isfinite(x)) return x;
  double s;
  lanczos_sum(x, s);
  const double q = s / x;
  // Below about 2.3e-307 the quotient overflows (s is about 41.6 there) while
  // log Gamma(x) is still finite, about -log x: only there are the logarithms
  // of s and x taken apart, so every other argument keeps the one logarithm.
  const double log_q = q < kInf ? std::log(q) : std::log(s) - std::log(x);
  double log_gamma;
  lanczos_log_gamma(x, std::log(5.5 + x), log_q, log_gamma);
  return log_gamma;
}

namespace {

// The sum of logfact2 once it is NaN or +Inf, which no later term can move
// but to NaN. q is finite and no term is -Inf, so a NaN sum comes from a NaN
// term: x's own NaN, which every term carries, or the default NaN of a
// negative argument, the only NaN the terms of any other x give; a later
// term adds either the same NaN or a number, and leaves the bits as they are.
// From +Inf the sum stays +Inf unless a later term is NaN, that is, unless
// the last argument, x - (ceil(d) - 1) / 2 (the arguments fall with j), is
// negative: the default NaN then.
double fixed_sum(double sum, double x, double d) {
  assert(sum != sum || sum == kInf);
  if (sum != sum) return sum;
  const double terms = -std::floor(-d);  // ceil(d), from 1 to 2^31 - 1 here
  assert(terms >= 1.0 && terms <= 2147483647.0);
  const double last = static_cast<double>(static_cast<std::int32_t>(terms) - 1) * -0.5 + x;
  return last < 0.0 ? default_nan() : sum;
}

}  // namespace

double logfact2(double x, double d) {
  // 1.1447298858494 stands for log(pi); it is one ulp below the nearest double.
  const double q = (((d - 1.0) * d) * 0.25) * 1.1447298858494;
  if (d > 2147483647.0) return default_nan();  // the term counter could not reach d
  double sum = q;
  for (std::int32_t j = 0; d > static_cast<double>(j); ++j) {
    sum = sum + logfact(static_cast<double>(j) * -0.5 + x);
    if (!(sum < kInf)) return fixed_sum(sum, x, d);
  }
  return sum;
}

double logSum(double a, double b) {
  const double hi = a < b ? b : a;
  const double lo = a < b ? a : b;
  if (std::isfinite(lo)) return hi + std::log(std::exp(lo - hi) + 1.0);
  return hi;
}
