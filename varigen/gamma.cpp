// Gamma draws of scale 1: Marsaglia and Tsang's method, boosted below shape 1.
// The set-up of the last shape is kept between calls.
#include "varigen/varigen.h"
#include "varigen/generator.h"
#include "varigen/fp_mode.h"
#include "varigen/gamma.h"
#include "varigen/maths.h"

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

// g U^(1/a) = g e^t for U = e^-E, t = -E / a. Where e^t falls below the least
// normal double it has lost bits or become 0 before g (above 1 as often as
// not) could lift it, so a result below 2^-1022 is then formed as one
// exponential, e^(log g + t), rounded once: every subnormal value, down to
// 2^-1074, comes with its probability. Every other result is the product.
inline double boosted(double g, double t) {
  constexpr double kLeastNormal = 0x1.0p-1022;
  const double e = exponential(t);
  const double x = g * e;
  if (e >= kLeastNormal || x >= kLeastNormal) return x;
  return exponential(logarithm(g) + t);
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
  const varigen::fp_control caller = varigen::enter_draw_mode(a);
  return varigen::leave_draw_mode(caller, varigen::gamma_draw(a));
}

}  // extern "C"
