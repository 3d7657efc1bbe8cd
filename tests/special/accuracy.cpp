// The accuracy of logfact, trigamma and tetragamma against MPFR, range by
// range: for each range, the worst error of the command's own element loop
// (logfact_each, trigamma_each, tetragamma_each; logfact2 for the
// multivariate form) in units in the last place of the exact value, where it
// occurred, the median error, and, in a range that holds zeros of the function
// (where errors in ulps grow without bound), the worst absolute error, printed
// as the rows of a Markdown table. A measurement, not a test:
// tests/special/accuracy.sh builds and runs it, and docs/maths.md shows what it
// prints.
//
// MPFR has log-gamma but no trigamma or tetragamma: those are summed here at
// 320 bits from the recurrence up to 100 and the asymptotic series beyond
// (Bernoulli numbers from zeta(2k)), negative arguments by reflection; the
// program first checks them against values known in closed form.
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "special/special.h"

namespace {

constexpr mpfr_prec_t kPrecision = 320;
constexpr int kTerms = 40;  // of the asymptotic series, at z >= 100: the next is below 2^-300 of the sum
constexpr double kShiftTo = 100;

// The Bernoulli numbers B_2 .. B_2kTerms: B_2k = (-1)^(k+1) 2 (2k)! zeta(2k) / (2 pi)^2k.
std::vector<mpfr_t*> bernoulli() {
  std::vector<mpfr_t*> b;
  mpfr_t two_pi, t;
  mpfr_inits2(kPrecision, two_pi, t, static_cast<mpfr_ptr>(nullptr));
  mpfr_const_pi(two_pi, MPFR_RNDN);
  mpfr_mul_2ui(two_pi, two_pi, 1, MPFR_RNDN);
  for (unsigned k = 1; k <= kTerms; ++k) {
    auto* v = new mpfr_t[1];
    mpfr_init2(*v, kPrecision);
    mpfr_zeta_ui(*v, 2 * k, MPFR_RNDN);
    mpfr_fac_ui(t, 2 * k, MPFR_RNDN);
    mpfr_mul(*v, *v, t, MPFR_RNDN);
    mpfr_mul_2ui(*v, *v, 1, MPFR_RNDN);
    mpfr_pow_ui(t, two_pi, 2 * k, MPFR_RNDN);
    mpfr_div(*v, *v, t, MPFR_RNDN);
    if (k % 2 == 0) mpfr_neg(*v, *v, MPFR_RNDN);
    b.push_back(v);
  }
  mpfr_clears(two_pi, t, static_cast<mpfr_ptr>(nullptr));
  return b;
}

const std::vector<mpfr_t*>& bernoulli_numbers() {
  static const std::vector<mpfr_t*> b = bernoulli();
  return b;
}

// psi^(order)(x) for order 1 or 2 and x > 0, into out.
void polygamma_positive(mpfr_t out, int order, mpfr_srcptr x) {
  mpfr_t z, sum, t, p;
  mpfr_inits2(kPrecision, z, sum, t, p, static_cast<mpfr_ptr>(nullptr));
  mpfr_set(z, x, MPFR_RNDN);
  mpfr_set_ui(sum, 0, MPFR_RNDN);
  // psi1(z) = 1/z^2 + psi1(z + 1); psi2(z) = -2/z^3 + psi2(z + 1).
  while (mpfr_cmp_d(z, kShiftTo) < 0) {
    mpfr_pow_ui(t, z, order + 1, MPFR_RNDN);
    mpfr_ui_div(t, order == 1 ? 1 : 2, t, MPFR_RNDN);
    if (order == 1)
      mpfr_add(sum, sum, t, MPFR_RNDN);
    else
      mpfr_sub(sum, sum, t, MPFR_RNDN);
    mpfr_add_ui(z, z, 1, MPFR_RNDN);
  }
  // psi1(z) ~ 1/z + 1/(2 z^2) + sum B_2k / z^(2k+1);
  // psi2(z) ~ -1/z^2 - 1/z^3 - sum (2k+1) B_2k / z^(2k+2).
  mpfr_ui_div(t, 1, z, MPFR_RNDN);
  if (order == 1) {
    mpfr_add(sum, sum, t, MPFR_RNDN);
    mpfr_sqr(p, t, MPFR_RNDN);
    mpfr_div_2ui(p, p, 1, MPFR_RNDN);
    mpfr_add(sum, sum, p, MPFR_RNDN);
  } else {
    mpfr_sqr(p, t, MPFR_RNDN);
    mpfr_sub(sum, sum, p, MPFR_RNDN);
    mpfr_mul(p, p, t, MPFR_RNDN);
    mpfr_sub(sum, sum, p, MPFR_RNDN);
  }
  mpfr_pow_ui(p, z, order == 1 ? 3 : 4, MPFR_RNDN);  // z^(2k+1) or z^(2k+2) at k = 1
  mpfr_t zz;
  mpfr_init2(zz, kPrecision);
  mpfr_sqr(zz, z, MPFR_RNDN);
  for (unsigned k = 1; k <= kTerms; ++k) {
    mpfr_div(t, *bernoulli_numbers()[k - 1], p, MPFR_RNDN);
    if (order == 1) {
      mpfr_add(sum, sum, t, MPFR_RNDN);
    } else {
      mpfr_mul_ui(t, t, 2 * k + 1, MPFR_RNDN);
      mpfr_sub(sum, sum, t, MPFR_RNDN);
    }
    mpfr_mul(p, p, zz, MPFR_RNDN);
  }
  mpfr_set(out, sum, MPFR_RNDN);
  mpfr_clears(z, sum, t, p, zz, static_cast<mpfr_ptr>(nullptr));
}

// psi^(order)(x) for every non-integer x; negative x by reflection:
// psi1(x) = pi^2 / sin^2(pi x) - psi1(1 - x), psi2(x) = psi2(1 - x) - 2 pi^3 cos(pi x) / sin^3(pi x).
void polygamma(mpfr_t out, int order, double x) {
  mpfr_t v, s, c, pi;
  mpfr_inits2(kPrecision, v, s, c, pi, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(v, x, MPFR_RNDN);
  if (x > 0) {
    polygamma_positive(out, order, v);
  } else {
    mpfr_ui_sub(v, 1, v, MPFR_RNDN);
    polygamma_positive(out, order, v);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_set_d(v, x, MPFR_RNDN);
    mpfr_mul(v, v, pi, MPFR_RNDN);
    mpfr_sin_cos(s, c, v, MPFR_RNDN);
    if (order == 1) {
      mpfr_div(v, pi, s, MPFR_RNDN);
      mpfr_sqr(v, v, MPFR_RNDN);
      mpfr_sub(out, v, out, MPFR_RNDN);
    } else {
      mpfr_div(v, pi, s, MPFR_RNDN);
      mpfr_pow_ui(v, v, 3, MPFR_RNDN);
      mpfr_mul(v, v, c, MPFR_RNDN);
      mpfr_mul_2ui(v, v, 1, MPFR_RNDN);
      mpfr_sub(out, out, v, MPFR_RNDN);
    }
  }
  mpfr_clears(v, s, c, pi, static_cast<mpfr_ptr>(nullptr));
}

// The multivariate log-gamma d(d-1)/4 log pi + sum_{j<d} log Gamma(x - j/2), for a whole d.
void multivariate(mpfr_t out, double x, int d) {
  mpfr_t v, t;
  mpfr_inits2(kPrecision, v, t, static_cast<mpfr_ptr>(nullptr));
  mpfr_const_pi(t, MPFR_RNDN);
  mpfr_log(t, t, MPFR_RNDN);
  mpfr_mul_ui(t, t, d * (d - 1), MPFR_RNDN);
  mpfr_div_ui(out, t, 4, MPFR_RNDN);
  for (int j = 0; j < d; ++j) {
    mpfr_set_d(v, x, MPFR_RNDN);
    mpfr_sub_d(v, v, j / 2.0, MPFR_RNDN);
    mpfr_lngamma(v, v, MPFR_RNDN);
    mpfr_add(out, out, v, MPFR_RNDN);
  }
  mpfr_clears(v, t, static_cast<mpfr_ptr>(nullptr));
}

struct Error {
  double ulps, absolute;
};

// got against the exact value: in ulps of the exact value's binade (2^-1074
// below 2^-1022), and absolutely. An exact value beyond the doubles' range
// must come back as the infinity of its sign.
Error error_of(double got, mpfr_srcptr exact) {
  mpfr_t d;
  mpfr_init2(d, kPrecision);
  Error e{0, 0};
  const double rounded = mpfr_get_d(exact, MPFR_RNDN);
  if (std::isinf(rounded) || !std::isfinite(got)) {
    e = got == rounded ? Error{0, 0} : Error{INFINITY, INFINITY};
  } else {
    mpfr_sub_d(d, exact, got, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    e.absolute = mpfr_get_d(d, MPFR_RNDN);
    if (!mpfr_zero_p(exact)) {
      const long exponent = std::max(mpfr_get_exp(exact) - 1, -1022L);
      mpfr_mul_2si(d, d, 52 - exponent, MPFR_RNDN);
      e.ulps = mpfr_get_d(d, MPFR_RNDN);
    } else {
      e.ulps = got == 0 ? 0 : INFINITY;
    }
  }
  mpfr_clear(d);
  return e;
}

// Arguments of a range: uniform in [lo, hi), or, with spread, over its
// binades, uniform within each; negated when lo and hi are negative. Integers
// (the poles of the negative side) are left out.
std::vector<double> arguments(double lo, double hi, bool spread, int count, std::uint64_t seed) {
  const double sign = hi <= 0 ? -1 : 1;
  const double a = std::min(sign * lo, sign * hi), b = std::max(sign * lo, sign * hi);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> xs;
  int ea = 0, eb = 0;
  std::frexp(a, &ea);
  std::frexp(b, &eb);
  while (static_cast<int>(xs.size()) < count) {
    double x;
    if (spread) {
      const int e = ea + static_cast<int>(unit(rng) * (eb - ea + 1));
      x = std::ldexp(0.5 + 0.5 * unit(rng), e);
    } else {
      x = a + (b - a) * unit(rng);
    }
    if (x < a || x >= b || (sign < 0 && x == std::floor(x))) continue;
    xs.push_back(sign * x);
  }
  return xs;
}

struct Range {
  const char* command;
  const char* shown;  // the arguments, as the table shows them
  double lo, hi;
  bool spread;
  bool zeros = false;  // the function has zeros in the range: the absolute error is shown too
};

const Range kRanges[] = {
    {"logfact(x)", "2^-1074 to 1e-10, over the binades", 0x1.0p-1074, 1e-10, true},
    {"logfact(x)", "1e-10 to 0.5, over the binades", 1e-10, 0.5, true},
    {"logfact(x)", "0.5 to 3 (its zeros 1 and 2)", 0.5, 3, false, true},
    {"logfact(x)", "3 to 100", 3, 100, false},
    {"logfact(x)", "100 to 1e10, over the binades", 100, 1e10, true},
    {"logfact(x)", "1e10 to 1e300, over the binades", 1e10, 1e300, true},
    {"logfact(x, 3)", "1.5 to 100", 1.5, 100, false},
    {"trigamma(x)", "1e-150 to 1e-4, over the binades", 1e-150, 1e-4, true},
    {"trigamma(x)", "1e-4 to 8", 1e-4, 8, false},
    {"trigamma(x)", "8 to 100", 8, 100, false},
    {"trigamma(x)", "100 to 1e10, over the binades", 100, 1e10, true},
    {"trigamma(x)", "1e10 to 1e300, over the binades", 1e10, 1e300, true},
    {"trigamma(x)", "-100 to 0, not integers", -100, 0, false},
    {"trigamma(x)", "-1e10 to -100, over the binades", -1e10, -100, true},
    {"tetragamma(x)", "1e-100 to 1e-4, over the binades", 1e-100, 1e-4, true},
    {"tetragamma(x)", "1e-4 to 8", 1e-4, 8, false},
    {"tetragamma(x)", "8 to 100", 8, 100, false},
    {"tetragamma(x)", "100 to 1e10, over the binades", 100, 1e10, true},
    {"tetragamma(x)", "1e10 to 1e150, over the binades", 1e10, 1e150, true},
    {"tetragamma(x)", "-100 to 0, not integers", -100, 0, false},
    {"tetragamma(x)", "-1e10 to -100, over the binades", -1e10, -100, true},
};

// The reference against values known in closed form: psi1(1) = pi^2/6,
// psi2(1) = -2 zeta(3), psi1(1/2) = pi^2/2, psi2(1/2) = -14 zeta(3), and at
// -1/2 (by reflection) those of 1/2 plus 4 and plus 16.
void check_reference() {
  struct Known {
    int order;
    double x;
    int pi_squared_over;  // psi1: pi^2 / this; psi2: this times zeta(3)
    int plus;
  } known[] = {{1, 1.0, 6, 0}, {2, 1.0, -2, 0}, {1, 0.5, 2, 0}, {2, 0.5, -14, 0}, {1, -0.5, 2, 4}, {2, -0.5, -14, 16}};
  mpfr_t v, want;
  mpfr_inits2(kPrecision, v, want, static_cast<mpfr_ptr>(nullptr));
  for (const Known& k : known) {
    if (k.order == 1) {
      mpfr_const_pi(want, MPFR_RNDN);
      mpfr_sqr(want, want, MPFR_RNDN);
      mpfr_div_si(want, want, k.pi_squared_over, MPFR_RNDN);
    } else {
      mpfr_zeta_ui(want, 3, MPFR_RNDN);
      mpfr_mul_si(want, want, k.pi_squared_over, MPFR_RNDN);
    }
    mpfr_add_si(want, want, k.plus, MPFR_RNDN);
    polygamma(v, k.order, k.x);
    mpfr_sub(v, v, want, MPFR_RNDN);
    if (!mpfr_zero_p(v) && mpfr_get_exp(v) > -280) {
      std::fprintf(stderr, "accuracy: the reference psi%d misses its known value at %g\n", k.order, k.x);
      std::exit(1);
    }
  }
  mpfr_clears(v, want, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (count <= 0) {
    std::fprintf(stderr, "usage: accuracy [arguments per range]\n");
    return 2;
  }
  check_reference();
  std::printf("| command | arguments (%d per range) | worst error (ulp) | at x | median (ulp) "
              "| worst absolute error, beside zeros |\n", count);
  std::printf("| --- | --- | --- | --- | --- | --- |\n");
  mpfr_t exact;
  mpfr_init2(exact, kPrecision);
  std::uint64_t seed = 1;
  for (const Range& r : kRanges) {
    const std::vector<double> xs = arguments(r.lo, r.hi, r.spread, count, seed++);
    const std::string command(r.command);
    std::vector<double> got(xs.size());
    if (command == "logfact(x)")
      logfact_each(xs.data(), got.data(), xs.size());
    else if (command == "trigamma(x)")
      trigamma_each(xs.data(), got.data(), xs.size());
    else if (command == "tetragamma(x)")
      tetragamma_each(xs.data(), got.data(), xs.size());
    else
      for (std::size_t i = 0; i < xs.size(); ++i) got[i] = logfact2(xs[i], 3);
    Error worst{0, 0};
    double worst_x = 0;
    std::vector<double> ulps(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      if (command == "logfact(x)") {
        mpfr_set_d(exact, xs[i], MPFR_RNDN);
        mpfr_lngamma(exact, exact, MPFR_RNDN);
      } else if (command == "logfact(x, 3)") {
        multivariate(exact, xs[i], 3);
      } else {
        polygamma(exact, command == "trigamma(x)" ? 1 : 2, xs[i]);
      }
      const Error e = error_of(got[i], exact);
      ulps[i] = e.ulps;
      if (e.ulps > worst.ulps) worst.ulps = e.ulps, worst_x = xs[i];
      worst.absolute = std::max(worst.absolute, e.absolute);
    }
    std::nth_element(ulps.begin(), ulps.begin() + ulps.size() / 2, ulps.end());
    char absolute[32] = "";
    if (r.zeros) std::snprintf(absolute, sizeof absolute, "%.2g", worst.absolute);
    std::printf("| `%s` | %s | %.3g | %.17g | %.3g | %s |\n", r.command, r.shown, worst.ulps, worst_x,
                ulps[ulps.size() / 2], absolute);
    std::fflush(stdout);
  }
  mpfr_clear(exact);
  return 0;
}
