// The arithmetic that the special-function library's scalar routines and its
// lanes share, private to the library: the default NaN, and the series of
// logfact, trigamma and tetragamma as templates, so that a double and each
// lane of a vector of doubles take exactly the same rounded steps. Each line
// of arithmetic is one rounded double operation in the order written; do not
// merge, reorder or "simplify" steps: the results are fixed bit for bit.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

namespace special_steps {

// The default quiet NaN, bits 0x7FF8000000000000 (no sign, no payload).
inline double default_nan() {
  const std::uint64_t bits = 0x7FF8000000000000ULL;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.141592653589793;

// True when a and b are the same double, bit for bit (for the checks of the
// debug build, where NaN must equal NaN).
inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// True when x[i] is one_by_one(n[i]), bit for bit, for every i < count: what
// every element loop of the library promises.
template <double (*one_by_one)(double)>
bool each_agrees(const double* n, const double* x, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i)
    if (!same_bits(x[i], one_by_one(n[i]))) return false;
  return true;
}

// The templates below serve doubles and vectors of four doubles alike. They
// are always inlined, so no vector ever crosses a call boundary whose ABI
// could differ; GCC's note on that is silenced (in every file that includes
// this one, as the lanes pass vectors among their own inlined steps). They
// hand their results back through references rather than return values:
// Clang refuses a vector passed or returned by value between a function built
// for AVX and one that is not, even when the call is inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

// The arithmetic of logfact's series for x > 0, around its two logarithms:
// the sum s, whose quotient s / x has its log taken, and the sum that takes
// log(5.5 + x) and log(s / x). Templates, so that a double and each lane of a
// vector of doubles take exactly the same rounded steps.
template <class V>
__attribute__((always_inline)) inline void lanczos_sum(const V& x, V& sum) {
  V y = x + 1.0;
  V s = 76.18009172947146 / y + 1.000000000190015;
  y = y + 1.0;
  s = -86.50532032941678 / y + s;
  y = y + 1.0;
  s = 24.01409824083091 / y + s;
  y = y + 1.0;
  s = -1.231739572450155 / y + s;
  y = y + 1.0;
  s = 0.001208650973866179 / y + s;
  y = y + 1.0;
  s = -5.395239384953e-06 / y + s;
  sum = s;
}

template <class V>
__attribute__((always_inline)) inline void lanczos_log_gamma(const V& x, const V& log_t, const V& log_quotient,
                                                            V& log_gamma) {
  const V t = 5.5 + x;
  const V h = 0.5 + x;
  const V v = (log_t * h + 0.9189385332046728) - t;  // 0.918... = log(sqrt(2 pi))
  log_gamma = log_quotient + v;
}

// The asymptotic series of trigamma and tetragamma at x >= 8, added to the
// sum of the recurrence: one template, so that a double and each lane of a
// vector of doubles take exactly the same rounded steps.
template <class V>
__attribute__((always_inline)) inline void trigamma_series(const V& x, const V& sum, V& value) {
  const V r = 1.0 / (x * x);
  V p = (0.07575757575757576 * r) + -0.03333333333333333;
  p = p * r;
  p = p + 0.023809523809523808;
  p = p * r;
  p = p + -0.03333333333333333;
  p = p * r;
  p = p + 0.16666666666666666;
  p = p * r;
  p = p + 1.0;
  p = p / x;
  p = p + 0.5 * r;
  value = sum + p;
}

template <class V>
__attribute__((always_inline)) inline void tetragamma_series(const V& x, const V& sum, V& value) {
  const V r = 1.0 / (x * x);
  V p = (11.0 * r) * 0.07575757575757576;  // 5/66 times 11: two roundings, not 5/6
  p = p + -0.3;
  p = p * r;
  p = p + 0.16666666666666666;
  p = p * r;
  p = p + -0.16666666666666666;
  p = p * r;
  p = p + 0.5;
  p = p * r;
  p = p + 1.0;
  p = p * r;
  p = p + r / x;
  value = sum - p;
}

}  // namespace special_steps
