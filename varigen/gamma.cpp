// Gamma draws of scale 1: Marsaglia and Tsang's method, boosted below shape 1.
// The set-up of the last shape is kept between calls.
#include "varigen/varigen.h"
#include "varigen/generator.h"
#include "varigen/fp_mode.h"
#include "varigen/gamma.h"
#include "varigen/pin.h"
#include "varigen/maths.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace varigen {

namespace {

struct gamma_setup {
  double a;  // the shape the set-up is for
  bool valid;
  bool boosted;  // a < 1: draw Gamma(a + 1) U^(1/a)
  double d;      // shape - 1/3 (shape = a, or a + 1 when boosted)
  double c;      // 1 / sqrt(9 d)
};

gamma_setup cache{};

// Marsaglia and Tsang (2000): x normal, v = (1 + c x)^3, accept d v when
// log u < x^2/2 + d (1 - v + log v), with the squeeze u < 1 - 0.0331 x^4 first
// and a second, tighter for large shapes, that needs no logarithm (gamma.h).
// v - 1 is formed directly and the result as d + d (v - 1), so that for large
// shapes, where c x is far below 1, neither the spread nor the test is lost.
double gamma_marsaglia_tsang(double d, double c) {
  for (;;) {
    double x, cx;
    do {
      x = normal_ziggurat();
      cx = c * x;
    } while (cx <= -1.0);
    const double v_1 = cx * (3.0 + cx * (3.0 + cx));  // v - 1
    const double u = uniform();
    const double x2 = x * x;
    if (u < 1.0 - 0.0331 * x2 * x2) return d + d * v_1;
    if (cx < 1.0 && u - 1.0 < acceptance_lower_bound(d, cx, x2)) return d + d * v_1;
    if (logarithm(u) < 0.5 * x2 + d * log1pmx(v_1)) return d + d * v_1;
  }
}

void prepare(double a) {
  cache.a = a;
  cache.valid = true;
  cache.boosted = a < 1.0;
  cache.d = (cache.boosted ? a + 1.0 : a) - 1.0 / 3;
  cache.c = 1.0 / std::sqrt(9.0 * cache.d);
}

constexpr double kLeastNormal = 0x1.0p-1022;
constexpr double kSurelyZero = -745.2 - 1e-9;  // exponential() is 0 below -745.2

// A result below 2^-1022, where e^t has lost bits or become 0 before g (above
// 1 as often as not) could lift it: then it is formed as one exponential,
// e^(log g + t), rounded once, so that every subnormal value, down to 2^-1074,
// comes with its probability. Where e^t is a normal double, g e^t is rounded
// once already, and a product of 2^-1022 or more stays as it is.
double below_least_normal(double g, double t, double e, double x) {
  if (x >= kLeastNormal || e >= kLeastNormal) return x;
  return exponential(logarithm(g) + t);
}

double below_least_normal_again(double g, double t) {
  const double e = exponential(t);
  return below_least_normal(g, t, e, g * e);
}

// g U^(1/a) = g e^t for U = e^-E, t = -E / a. A caller's flushing of
// subnormal results, which the test of the exported draws lets pass, is undone
// for the results below 2^-1022, the one step of the draws that makes them:
// the step is made again without it.
inline double boosted(double g, double t) {
  const double e = exponential(t);
  const double x = g * e;
  if (x >= kLeastNormal) return x;
  // Since log g <= g - 1, e^(log g + t) is 0 (its argument below -745.2, with
  // a margin for the roundings) when (g - 1) + t is: the logarithm is spared
  // for the draws that are 0, half of those at shape 0.001.
  if ((g - 1.0) + t < kSurelyZero) {
    assert(exponential(logarithm(g) + t) == 0);
    return 0.0;
  }
  if (results_flushed()) return switched_to_draw_mode<below_least_normal_again>(g, t);
  return below_least_normal(g, t, e, x);
}

double gamma_draw(double a) {
  if (!(a > 0) || a == std::numeric_limits<double>::infinity()) {
    (void)random_word();  // the result is certain, or there is none
    if (a == 0) return 0.0;
    if (a > 0) return a;  // +Inf
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (!cache.valid || cache.a != a) prepare(a);
  const double g = gamma_marsaglia_tsang(cache.d, cache.c);
  if (!cache.boosted) return g;
  return boosted(g, -exponential_ziggurat() / a);
}

}  // namespace

}  // namespace varigen

extern "C" {

double GammaRand(double a) {
  varigen::stay_loaded();
  return varigen::in_draw_mode<varigen::gamma_draw>(a);
}

}  // extern "C"
