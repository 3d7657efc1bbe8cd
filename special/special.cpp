// The special-function library. Each line of arithmetic is one rounded double
// operation in the order written; do not merge, reorder or "simplify" steps,
// and keep running values (y = y + 1) running: the results are fixed bit for bit.
#include "special/special.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>

#include "gateway/mexapi.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The default quiet NaN, bits 0x7FF8000000000000 (no sign, no payload).
double default_nan() {
  const std::uint64_t bits = 0x7FF8000000000000ULL;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.141592653589793;

// True at the poles of the polygamma functions: +0, -0, the negative integers
// (every negative double of magnitude 2^52 or more is one).
bool is_pole(double x) { return x <= 0.0 && std::floor(x) == x; }

// The three log-Pochhammer families: first term f(x) and the step that adds
// the term for a further argument y.
double pochhammer_first(double x) { return std::log(x); }
double pochhammer_step(double acc, double y) { return acc + std::log(y); }
double di_first(double x) { return 1.0 / x; }
double di_step(double acc, double y) { return acc + 1.0 / y; }
double tri_first(double x) { return -1.0 / (x * x); }
double tri_step(double acc, double y) { return acc - 1.0 / (y * y); }

// log(x (x+1) ... (x+n-1)) for a large count n.
double pochhammer_large(double x, std::int32_t n) {
  const double count = static_cast<double>(n);
  if (x >= 10000.0 * count) {
    const double a = std::log(x);
    const double b = std::log(static_cast<double>(n / 2) + x);
    return b * static_cast<double>(n - 1) + a;
  }
  const double upper = logfact(count + x);
  const double lower = logfact(x);
  return upper - lower;
}

double di_large(double x, std::int32_t n) {
  const double upper = digamma(static_cast<double>(n) + x);
  const double lower = digamma(x);
  return upper - lower;
}

double tri_large(double x, std::int32_t n) {
  const double upper = trigamma(static_cast<double>(n) + x);
  const double lower = trigamma(x);
  return upper - lower;
}

constexpr std::int32_t kCacheSize = 200;

// The cached evaluation for 1 <= n <= 200 over one function's own cache.
template <double (*First)(double), double (*Step)(double, double)>
double cached_terms(double x, std::int32_t n, double& cache_x, double* cache_v,
                    std::int32_t& max_cached) {
  if (!(x == cache_x && max_cached >= 1)) {  // a miss: start afresh for x
    max_cached = 1;
    cache_v[0] = First(x);
    cache_x = x;
  }
  const std::int32_t m = max_cached;
  if (m >= n) return cache_v[n - 1];
  double acc = cache_v[m - 1];
  double y = (static_cast<double>(m) + x) - 1.0;
  for (std::int32_t k = m; k < n; ++k) {
    y = y + 1.0;
    acc = Step(acc, y);
    cache_v[k] = acc;
  }
  max_cached = n;
  return acc;
}

// The cached function's dispatch on n, around cached_terms.
template <double (*First)(double), double (*Step)(double, double),
          double (*Large)(double, std::int32_t)>
double cached(double x, std::int32_t n, double& cache_x, double* cache_v,
              std::int32_t& max_cached) {
  if (n == 0) return 0.0;
  if (n < 0) return default_nan();  // outside the domain; the cache stays as it is
  if (n > kCacheSize) return Large(x, n);
  return cached_terms<First, Step>(x, n, cache_x, cache_v, max_cached);
}

// The uncached sum of terms; a negative n gives the first term alone.
template <double (*First)(double), double (*Step)(double, double),
          double (*Large)(double, std::int32_t)>
double uncached(double x, std::int32_t n) {
  if (n == 0) return 0.0;
  if (n >= 21) return Large(x, n);
  double acc = First(x);
  double y = x;
  for (std::int32_t k = 1; k < n; ++k) {
    y = y + 1.0;
    acc = Step(acc, y);
  }
  return acc;
}

}  // namespace

// The templates below serve doubles and vectors of four doubles alike. They
// are always inlined and private to this unit, so no vector ever crosses a
// call boundary whose ABI could differ; GCC's note on that is silenced. They
// hand their results back through references rather than return values:
// Clang refuses a vector passed or returned by value between a function built
// for AVX and one that is not, even when the call is inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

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

}  // namespace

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

double logfact2(double x, double d) {
  // 1.1447298858494 stands for log(pi); it is one ulp below the nearest double.
  const double q = (((d - 1.0) * d) * 0.25) * 1.1447298858494;
  if (d > 2147483647.0) return default_nan();  // the term counter could not reach d
  double sum = q;
  for (std::int32_t j = 0; d > static_cast<double>(j); ++j) {
    sum = sum + logfact(static_cast<double>(j) * -0.5 + x);
  }
  return sum;
}

double logSum(double a, double b) {
  const double hi = a < b ? b : a;
  const double lo = a < b ? a : b;
  if (std::isfinite(lo)) return hi + std::log(std::exp(lo - hi) + 1.0);
  return hi;
}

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

namespace {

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

}  // namespace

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

double pochhammer(double x, std::int32_t n) {
  static double cache_x = -1.0;
  static double cache_v[kCacheSize] = {};
  static std::int32_t max_cached = 0;
  return cached<pochhammer_first, pochhammer_step, pochhammer_large>(x, n, cache_x, cache_v,
                                                                     max_cached);
}

double di_pochhammer(double x, std::int32_t n) {
  static double cache_x = -1.0;
  static double cache_v[kCacheSize] = {};
  static std::int32_t max_cached = 0;
  return cached<di_first, di_step, di_large>(x, n, cache_x, cache_v, max_cached);
}

double tri_pochhammer(double x, std::int32_t n) {
  static double cache_x = -1.0;
  static double cache_v[kCacheSize] = {};
  static std::int32_t max_cached = 0;
  return cached<tri_first, tri_step, tri_large>(x, n, cache_x, cache_v, max_cached);
}

double slow_pochhammer(double x, std::int32_t n) {
  if (n == 0) return 0.0;
  if (n >= 21) return pochhammer_large(x, n);
  double p = x;
  double y = x;
  for (std::int32_t k = 1; k < n; ++k) {
    y = y + 1.0;
    p = p * y;
  }
  return std::log(p);  // one logarithm of the product
}

double slow_di_pochhammer(double x, std::int32_t n) {
  return uncached<di_first, di_step, di_large>(x, n);
}

double slow_tri_pochhammer(double x, std::int32_t n) {
  return uncached<tri_first, tri_step, tri_large>(x, n);
}

std::int32_t* ismember_sorted(const double* values, std::uint32_t na, const double* set,
                              std::uint32_t ns) {
  auto* result = static_cast<std::int32_t*>(mxCalloc(na, sizeof(std::int32_t)));
  if (ns == 0 || na == 0) return result;
  std::uint32_t j = 0;
  for (std::uint32_t i = 0; i < na; ++i) {
    const double v = values[i];
    while (v > set[j]) {
      ++j;
      if (j == ns) return result;  // past the last set element: the rest stay 0
    }
    if (set[j] == v) result[i] = 1;
  }
  return result;
}

// Element loops of trigamma and tetragamma. Arguments above the small-argument
// bound (and +Inf) take only divisions, products and sums, so four of them can
// go through the recurrence and the series side by side, each lane performing
// exactly the rounded operations of the scalar function: a lane leaves the
// recurrence when its own x reaches 8, as the scalar loop does. Every other
// argument, and every machine without AVX, takes the scalar function.
namespace {

#if defined(__x86_64__)
typedef double lanes __attribute__((vector_size(32)));
typedef long long lane_mask __attribute__((vector_size(32)));

__attribute__((always_inline)) inline bool any_lane(const lane_mask& m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }
__attribute__((always_inline)) inline bool every_lane(const lane_mask& m) { return (m[0] & m[1] & m[2] & m[3]) != 0; }

__attribute__((target("avx"))) inline lanes trigamma_lanes(lanes x) {
  const lanes one = {1.0, 1.0, 1.0, 1.0};
  const lanes eight = {8.0, 8.0, 8.0, 8.0};
  lanes sum = {0.0, 0.0, 0.0, 0.0};
  for (lane_mask below = x < eight; any_lane(below); below = x < eight) {
    const lanes term = sum + one / (x * x);
    sum = below ? term : sum;
    x = below ? x + one : x;
  }
  lanes value;
  trigamma_series(x, sum, value);
  return value;
}

__attribute__((target("avx"))) inline lanes tetragamma_lanes(lanes x) {
  const lanes one = {1.0, 1.0, 1.0, 1.0};
  const lanes minus_two = {-2.0, -2.0, -2.0, -2.0};
  const lanes eight = {8.0, 8.0, 8.0, 8.0};
  lanes sum = {0.0, 0.0, 0.0, 0.0};
  for (lane_mask below = x < eight; any_lane(below); below = x < eight) {
    const lanes term = sum + minus_two / ((x * x) * x);
    sum = below ? term : sum;
    x = below ? x + one : x;
  }
  lanes value;
  tetragamma_series(x, sum, value);
  return value;
}

// Arguments that trigamma and tetragamma take through the recurrence and the
// series alone: above the small-argument bound, or +Inf (NaN compares false).
__attribute__((target("avx"))) inline lane_mask above_small_bound(lanes x) {
  const lanes small = {0.0001, 0.0001, 0.0001, 0.0001};
  return x > small;
}

// Arguments that logfact takes through its series with one logarithm of the
// quotient: finite, and at least 1e-306, where s / x stays below 4.2e307 (s is
// at most 41.7). The tinier ones, whose quotient may overflow, take the
// scalar function.
__attribute__((target("avx"))) inline lane_mask quotient_in_range(lanes x) {
  const lanes tiny = {1e-306, 1e-306, 1e-306, 1e-306};
  const lanes inf = {kInf, kInf, kInf, kInf};
  return (x >= tiny) & (x < inf);
}

// logfact's series in four lanes, with the platform's log for each lane.
__attribute__((target("avx"))) inline lanes logfact_lanes(lanes x) {
  lanes s;
  lanczos_sum(x, s);
  const lanes q = s / x;
  const lanes t = 5.5 + x;
  lanes log_t, log_q;
  for (int k = 0; k < 4; ++k) {
    log_t[k] = std::log(t[k]);
    log_q[k] = std::log(q[k]);
  }
  lanes log_gamma;
  lanczos_log_gamma(x, log_t, log_q, log_gamma);
  return log_gamma;
}

// ---- The library's own logarithm, four lanes at a time (AVX2 and FMA) ----
//
// logfact must give the bits of the platform's log, and glibc's log is not
// correctly rounded: its documented bound is 0.519 ulp, and it picks an FMA
// variant at run time. So the lanes do not imitate it; they compute log(x)
// with far more precision than a double holds and hand back their result only
// where it is certain to be the platform's, whatever its rounding within that
// bound:
//
//   hi + lo, the value before the final rounding, is within 2^-12 ulp(hi) of
//   log(x) (the budget below). A lane is taken where hi + 1.046875 lo rounds
//   back to hi, that is |lo| <= ulp(hi) / 2.09375 = 0.47762 ulp(hi); then
//   log(x) lies within 0.47787 ulp of hi, every other double is more than
//   0.52213 ulp of log(x) away, and a log good to 0.519 ulp (with room to
//   spare up to 0.522) can only return hi. Where hi is a power of two, its ulp
//   is not the spacing below it, and such lanes are not taken either.
//
// Every other lane (|lo| within 0.0224 ulp of a midpoint, about 4.5% of them;
// zero, negative, subnormal, infinite and NaN arguments; x = 1, whose log is
// 0) takes the platform's log itself. The result is therefore the platform's
// log in every lane, by construction; the tests compare 10^9 arguments.
//
// The method. x = 2^k z with z in [0.6855, 1.3711), found from the bits:
// kLogOffset puts 1 in the middle of cell 80 of 128, cells of z by bits 45..51
// of bits(x) - kLogOffset. Cell i has invc, a double near 1 / its midpoint
// (exactly 1 in the cell of 1), and logc = -log(invc) as logc_hi, a multiple
// of 2^-42, plus logc_lo (60 digits, by special/log_table.py). Then exactly
//   log x = k log 2 + logc + log1p(r),  r = z invc - 1,  |r| < 2^-8 (1 + 2^-40),
// and r is exact as rh + rl: p = z invc and its rounding error e (one FMA) are
// exact, p - 1 is exact (Sterbenz), and rh, rl their fast two-sum (r1 = p - 1
// is a multiple of ulp(p) >= 2|e| unless it is 0).
//   log1p(r) = r - r^2/2 + r^3 Q(r), Q = 1/3 - r/4 + ... + r^6/9,
// with rh + (-rh^2/2) as an exact two-sum th + tl and the rest in one tail.
// Budget, relative to |r| (which is at most 1.01 |log x| where k = 0, and
// log x is at least 0.31 in magnitude where k != 0):
//   terms beyond r^9                     2^-75.3
//   r^3 Q(r) taken at rh, r^3 rounded    2^-67.6 (Q within 2^-50 relative; r^3 Q < 2^-17.5)
//   rh^2 rl left out of the cube         2^-69
//   roundings of the tail sums           2^-69.5
// so log1p(r) is within 2^-66.8 |r|, under 2^-13.7 ulp of the result. Then
// k kLn2Hi + logc_hi is exact (multiples of 2^-42 below 2^10), its sum with th
// is an exact fast two-sum (|logc| > |r| off the cell of 1, |k log 2 + logc| >
// 0.31 for k != 0), and logc_lo and kLn2Lo are good to 2^-97 (kLn2Lo times
// |k| <= 1024): together with the tail's last roundings under 2^-30 ulp.
// Total under 2^-13 ulp; 2^-12 is what the test above uses.
constexpr double kLn2Hi = 0x1.62e42fefa3800p-1;  // a multiple of 2^-42: k * kLn2Hi is exact
constexpr double kLn2Lo = 0x1.ef35793c76730p-45;
alignas(32) constexpr double kLogCells[128][4] = {  // invc, logc_hi, logc_lo, 0
    {0x1.745d1745d1746p+0, -0x1.7fafa3bd81000p-2, -0x1.471b79bf6d4cbp-44, 0},
    {0x1.724287f46debcp+0, -0x1.79e26687d0000p-2, 0x1.30a0168817444p-44, 0},
    {0x1.702e05c0b8170p+0, -0x1.741d876c68000p-2, 0x1.13c7b5b11cfa7p-44, 0},
    {0x1.6e1f76b4337c7p+0, -0x1.6e60ee6af2000p-2, 0x1.a3556a0f7749ep-44, 0},
    {0x1.6c16c16c16c17p+0, -0x1.68ac83e9c7000p-2, 0x1.7acd66c548a30p-44, 0},
    {0x1.6a13cd1537290p+0, -0x1.630030b3ab000p-2, 0x1.dbc23e731ae00p-45, 0},
    {0x1.6816816816817p+0, -0x1.5d5bddf596000p-2, 0x1.9de2a08a465dcp-47, 0},
    {0x1.661ec6a5122f9p+0, -0x1.57bf753c8d000p-2, -0x1.fadadee5d40efp-46, 0},
    {0x1.642c8590b2164p+0, -0x1.522ae0738a000p-2, -0x1.eba708164c759p-45, 0},
    {0x1.623fa77016240p+0, -0x1.4c9e09e173000p-2, 0x1.e18891b0ad8a4p-45, 0},
    {0x1.6058160581606p+0, -0x1.4718dc271c000p-2, -0x1.071d8fb4c14c5p-44, 0},
    {0x1.5e75bb8d015e7p+0, -0x1.419b423d5f000p-2, 0x1.ce7a9226de3ecp-44, 0},
    {0x1.5c9882b931057p+0, -0x1.3c25277333000p-2, -0x1.83454b606bd5cp-46, 0},
    {0x1.5ac056b015ac0p+0, -0x1.36b6776be1000p-2, -0x1.15ecdb0f177c8p-46, 0},
    {0x1.58ed2308158edp+0, -0x1.314f1e1d36000p-2, 0x1.8e5bad3213cb8p-45, 0},
    {0x1.571ed3c506b3ap+0, -0x1.2bef07cdc9000p-2, -0x1.aa5ba4a5004f4p-45, 0},
    {0x1.5555555555555p+0, -0x1.269621134e000p-2, 0x1.1ba1f10522625p-44, 0},
    {0x1.5390948f40febp+0, -0x1.214456d0ec000p-2, 0x1.cac5428b728a3p-44, 0},
    {0x1.51d07eae2f815p+0, -0x1.1bf99635a7000p-2, 0x1.1ade9575c2125p-44, 0},
    {0x1.5015015015015p+0, -0x1.16b5ccbad0000p-2, 0x1.232a9042d74bfp-44, 0},
    {0x1.4e5e0a72f0539p+0, -0x1.1178e8227e000p-2, -0x1.1e9b8ce2d07f2p-44, 0},
    {0x1.4cab88725af6ep+0, -0x1.0c42d67616000p-2, -0x1.70d4b163ceae9p-45, 0},
    {0x1.4afd6a052bf5bp+0, -0x1.07138604d6000p-2, 0x1.e70124e912b17p-44, 0},
    {0x1.49539e3b2d067p+0, -0x1.01eae5626c000p-2, -0x1.a44ecfade85aep-44, 0},
    {0x1.47ae147ae147bp+0, -0x1.f991c6cb3c000p-3, 0x1.90b84cd7cc834p-44, 0},
    {0x1.460cbc7f5cf9ap+0, -0x1.ef5ade4dd0000p-3, 0x1.ad11565bb8e11p-51, 0},
    {0x1.446f86562d9fbp+0, -0x1.e530effe72000p-3, 0x1.fdafbb13f7c18p-44, 0},
    {0x1.42d6625d51f87p+0, -0x1.db13db0d48000p-3, -0x1.2813a847527e6p-44, 0},
    {0x1.4141414141414p+0, -0x1.d1037f2656000p-3, 0x1.8527e75b6f6e4p-47, 0},
    {0x1.3fb013fb013fbp+0, -0x1.c6ffbc6f00000p-3, -0x1.ee128d3a69d43p-44, 0},
    {0x1.3e22cbce4a902p+0, -0x1.bd087383be000p-3, 0x1.d5844595412b6p-45, 0},
    {0x1.3c995a47babe7p+0, -0x1.b31d8575bc000p-3, -0x1.c75de562a63cbp-44, 0},
    {0x1.3b13b13b13b14p+0, -0x1.a93ed3c8ae000p-3, 0x1.86a4350562169p-45, 0},
    {0x1.3991c2c187f63p+0, -0x1.9f6c40708a000p-3, 0x1.33aa94bcd3f43p-44, 0},
    {0x1.3813813813814p+0, -0x1.95a5adcf70000p-3, -0x1.8262858a0ff6fp-47, 0},
    {0x1.3698df3de0748p+0, -0x1.8beafeb390000p-3, 0x1.71154aae92cd1p-47, 0},
    {0x1.3521cfb2b78c1p+0, -0x1.823c16551a000p-3, -0x1.e02db9a631e83p-46, 0},
    {0x1.33ae45b57bcb2p+0, -0x1.7898d85444000p-3, -0x1.8e81be3dbaf3fp-44, 0},
    {0x1.323e34a2b10bfp+0, -0x1.6f0128b756000p-3, -0x1.571d90d31ef0fp-44, 0},
    {0x1.30d190130d190p+0, -0x1.6574ebe8c2000p-3, 0x1.98d1d34f0f462p-44, 0},
    {0x1.2f684bda12f68p+0, -0x1.5bf406b544000p-3, 0x1.28023eb68981cp-46, 0},
    {0x1.2e025c04b8097p+0, -0x1.527e5e4a1c000p-3, 0x1.4e61b8d4b411dp-44, 0},
    {0x1.2c9fb4d812ca0p+0, -0x1.4913d8333c000p-3, 0x1.53a43558124c4p-44, 0},
    {0x1.2b404ad012b40p+0, -0x1.3fb45a5992000p-3, -0x1.19313c0cae559p-44, 0},
    {0x1.29e4129e4129ep+0, -0x1.365fcb015a000p-3, 0x1.fd720afb9691bp-44, 0},
    {0x1.288b01288b013p+0, -0x1.2d1610c868000p-3, -0x1.3d0eccb81b4a1p-47, 0},
    {0x1.27350b8812735p+0, -0x1.23d712a49c000p-3, -0x1.00aa38fd3df5cp-46, 0},
    {0x1.25e22708092f1p+0, -0x1.1aa2b7e240000p-3, 0x1.1ad48dde3b366p-44, 0},
    {0x1.2492492492492p+0, -0x1.1178e8227e000p-3, -0x1.1e778ce2d07f2p-45, 0},
    {0x1.23456789abcdfp+0, -0x1.08598b59e4000p-3, 0x1.7e5fd7009902cp-45, 0},
    {0x1.21fb78121fb78p+0, -0x1.fe89139dbc000p-4, -0x1.56494d82f7a82p-44, 0},
    {0x1.20b470c67c0d9p+0, -0x1.ec739830a0000p-4, -0x1.1267ba80cdd10p-44, 0},
    {0x1.1f7047dc11f70p+0, -0x1.da72763844000p-4, -0x1.a79401fa71733p-46, 0},
    {0x1.1e2ef3b3fb874p+0, -0x1.c885801bc4000p-4, -0x1.63f51c65aacd3p-45, 0},
    {0x1.1cf06ada2811dp+0, -0x1.b6ac88dad4000p-4, -0x1.b1cbff50225c7p-44, 0},
    {0x1.1bb4a4046ed29p+0, -0x1.a4e7640b1c000p-4, 0x1.e4336b94407c8p-47, 0},
    {0x1.1a7b9611a7b96p+0, -0x1.9335e5d594000p-4, -0x1.30f5c3abd47dap-45, 0},
    {0x1.19453808ca29cp+0, -0x1.8197e2f410000p-4, 0x1.c102460d20041p-44, 0},
    {0x1.1811811811812p+0, -0x1.700d30aeac000p-4, -0x1.d068da99ded32p-49, 0},
    {0x1.16e0689427379p+0, -0x1.5e95a4d978000p-4, -0x1.1ccace1d17171p-44, 0},
    {0x1.15b1e5f75270dp+0, -0x1.4d3115d208000p-4, 0x1.53e2582f4e1efp-48, 0},
    {0x1.1485f0e0acd3bp+0, -0x1.3bdf5a7d20000p-4, 0x1.1a1e0ad125895p-44, 0},
    {0x1.135c81135c811p+0, -0x1.2aa04a4470000p-4, -0x1.7a16ba8b1cb41p-44, 0},
    {0x1.12358e75d3033p+0, -0x1.1973bd1464000p-4, -0x1.560a154f930b3p-44, 0},
    {0x1.1111111111111p+0, -0x1.08598b59e4000p-4, 0x1.7e9dd7009902cp-46, 0},
    {0x1.0fef010fef011p+0, -0x1.eea31c0068000p-5, -0x1.c3de83606d891p-44, 0},
    {0x1.0ecf56be69c90p+0, -0x1.ccb73cddd8000p-5, -0x1.967c36e09f5fep-44, 0},
    {0x1.0db20a88f4696p+0, -0x1.aaef2d0fb0000p-5, -0x1.1085a353bb42ep-45, 0},
    {0x1.0c9714fbcda3bp+0, -0x1.894aa149f8000p-5, -0x1.9a55a8be97661p-44, 0},
    {0x1.0b7e6ec259dc8p+0, -0x1.67c94f2d48000p-5, -0x1.db2a0827cca0cp-44, 0},
    {0x1.0a6810a6810a7p+0, -0x1.466aed42e0000p-5, 0x1.c073375bdfd28p-45, 0},
    {0x1.0953f39010954p+0, -0x1.252f32f8d0000p-5, -0x1.8401ae021b67bp-45, 0},
    {0x1.0842108421084p+0, -0x1.0415d89e78000p-5, 0x1.ddfc7f461c516p-44, 0},
    {0x1.073260a47f7c6p+0, -0x1.c63d2ec150000p-6, 0x1.54a3ce030a687p-44, 0},
    {0x1.0624dd2f1a9fcp+0, -0x1.8492528c90000p-6, 0x1.a9dba325a0c34p-45, 0},
    {0x1.05197f7d73404p+0, -0x1.432a925980000p-6, -0x1.97739928637fep-47, 0},
    {0x1.0410410410410p+0, -0x1.0205658930000p-6, -0x1.60dd27c8e8417p-44, 0},
    {0x1.03091b51f5e1ap+0, -0x1.82448a3880000p-7, -0x1.4506412c584e0p-44, 0},
    {0x1.0204081020408p+0, -0x1.0101575880000p-7, -0x1.bcd251998b506p-44, 0},
    {0x1.0101010101010p+0, -0x1.0080559580000p-8, -0x1.164afcb31c67bp-45, 0},
    {0x1.0000000000000p+0, 0x0.0p+0, 0x0.0p+0, 0},
    {0x1.fc07f01fc07f0p-1, 0x1.fe02a6b100000p-8, 0x1.9e63f0dda40e4p-46, 0},
    {0x1.f81f81f81f820p-1, 0x1.fc0a8b0fc0000p-7, 0x1.e1e7cf6d3a69cp-50, 0},
    {0x1.f44659e4a4271p-1, 0x1.7b91b07d60000p-6, -0x1.3b685b602ace4p-44, 0},
    {0x1.f07c1f07c1f08p-1, 0x1.f829b0e780000p-6, 0x1.97c267c7e09e4p-45, 0},
    {0x1.ecc07b301ecc0p-1, 0x1.39e87b9fe8000p-5, 0x1.eb3d480ad9015p-44, 0},
    {0x1.e9131abf0b767p-1, 0x1.77458f6330000p-5, -0x1.1807ce586af09p-44, 0},
    {0x1.e573ac901e574p-1, 0x1.b42dd71198000p-5, -0x1.c8d7ae5d6704cp-46, 0},
    {0x1.e1e1e1e1e1e1ep-1, 0x1.f0a30c0118000p-5, -0x1.d579e83368e91p-45, 0},
    {0x1.de5d6e3f8868ap-1, 0x1.16536eea38000p-4, -0x1.472de768fa309p-46, 0},
    {0x1.dae6076b981dbp-1, 0x1.341d7961bc000p-4, 0x1.1cfb299837610p-44, 0},
    {0x1.d77b654b82c34p-1, 0x1.51b073f060000p-4, 0x1.83ba9278e686ap-44, 0},
    {0x1.d41d41d41d41dp-1, 0x1.6f0d28ae58000p-4, -0x1.4b2241b664613p-44, 0},
    {0x1.d0cb58f6ec074p-1, 0x1.8c345d6318000p-4, 0x1.b22b5acb42a66p-44, 0},
    {0x1.cd85689039b0bp-1, 0x1.a926d3a4ac000p-4, 0x1.561c50bd22a9cp-44, 0},
    {0x1.ca4b3055ee191p-1, 0x1.c5e548f5bc000p-4, 0x1.d0c97585fbe06p-46, 0},
    {0x1.c71c71c71c71cp-1, 0x1.e27076e2b0000p-4, -0x1.a2c2c2af0003cp-45, 0},
    {0x1.c3f8f01c3f8f0p-1, 0x1.fec9131dc0000p-4, -0x1.54455d1ae6607p-44, 0},
    {0x1.c0e070381c0e0p-1, 0x1.0d77e7cd08000p-3, 0x1.cb6cd2ee2f482p-44, 0},
    {0x1.bdd2b899406f7p-1, 0x1.1b72ad52f6000p-3, 0x1.e86041811a396p-45, 0},
    {0x1.bacf914c1bad0p-1, 0x1.29552f8200000p-3, -0x1.5bd67f4471dfcp-44, 0},
    {0x1.b7d6c3dda338bp-1, 0x1.371fc201e8000p-3, 0x1.eea079b2d8abcp-44, 0},
    {0x1.b4e81b4e81b4fp-1, 0x1.44d2b6ccb8000p-3, -0x1.71f416135783cp-46, 0},
    {0x1.b2036406c80d9p-1, 0x1.526e5e3a1c000p-3, -0x1.790aa37fc5238p-44, 0},
    {0x1.af286bca1af28p-1, 0x1.5ff3070a7a000p-3, -0x1.8546f183bebf2p-44, 0},
    {0x1.ac5701ac5701bp-1, 0x1.6d60fe719e000p-3, -0x1.bc91557134767p-44, 0},
    {0x1.a98ef606a63bep-1, 0x1.7ab890210e000p-3, -0x1.be51072534a58p-45, 0},
    {0x1.a6d01a6d01a6dp-1, 0x1.87fa06520c000p-3, 0x1.22130401202fcp-44, 0},
    {0x1.a41a41a41a41ap-1, 0x1.9525a9cf46000p-3, -0x1.294937d9f158fp-44, 0},
    {0x1.a16d3f97a4b02p-1, 0x1.a23bc1fe2c000p-3, -0x1.53d6d91dc9f0bp-44, 0},
    {0x1.9ec8e951033d9p-1, 0x1.af3c94e80c000p-3, -0x1.92e633fcd9066p-52, 0},
    {0x1.9c2d14ee4a102p-1, 0x1.bc286742d8000p-3, 0x1.9a873f39d121cp-44, 0},
    {0x1.999999999999ap-1, 0x1.c8ff7c79aa000p-3, -0x1.7814f689f8434p-45, 0},
    {0x1.970e4f80cb872p-1, 0x1.d5c216b4fc000p-3, -0x1.1b0d1bbca681bp-45, 0},
    {0x1.948b0fcd6e9e0p-1, 0x1.e27076e2b0000p-3, -0x1.a302c2af0003cp-44, 0},
    {0x1.920fb49d0e229p-1, 0x1.ef0adcbdc6000p-3, -0x1.b2a179c86af24p-45, 0},
    {0x1.8f9c18f9c18fap-1, 0x1.fb9186d5e4000p-3, -0x1.d6b2aab993c87p-47, 0},
    {0x1.8d3018d3018d3p-1, 0x1.0402594b4d000p-2, 0x1.037b89ef42d7fp-48, 0},
    {0x1.8acb90f6bf3aap-1, 0x1.0a324e2739000p-2, 0x1.c4dee7ef4030ep-47, 0},
    {0x1.886e5f0abb04ap-1, 0x1.1058bf9ae5000p-2, -0x1.4affd817d52cdp-44, 0},
    {0x1.8618618618618p-1, 0x1.1675cababa000p-2, 0x1.83c0e731f55c4p-44, 0},
    {0x1.83c977ab2beddp-1, 0x1.1c898c169a000p-2, -0x1.81260e5c62affp-44, 0},
    {0x1.8181818181818p-1, 0x1.22941fbcf8000p-2, -0x1.a6876f5eb0963p-44, 0},
    {0x1.7f405fd017f40p-1, 0x1.2895a13de8000p-2, 0x1.a917ad24c13f0p-44, 0},
    {0x1.7d05f417d05f4p-1, 0x1.2e8e2bae12000p-2, -0x1.6791e99b72bd8p-45, 0},
    {0x1.7ad2208e0ecc3p-1, 0x1.347dd9a988000p-2, -0x1.5522dd4c58092p-45, 0},
    {0x1.78a4c8178a4c8p-1, 0x1.3a64c55694000p-2, 0x1.7a81cbcd735d0p-44, 0},
    {0x1.767dce434a9b1p-1, 0x1.404308686a000p-2, 0x1.f8f043049f7d3p-44, 0},
};

constexpr std::uint64_t kLogOffset = 0x3FE5F00000000000ULL;  // bits(1) - 80.5 * 2^45

__attribute__((target("avx2,fma"))) inline __m256d splat(double v) { return _mm256_set1_pd(v); }
__attribute__((target("avx2,fma"))) inline __m256i splat_bits(std::uint64_t v) {
  return _mm256_set1_epi64x(static_cast<long long>(v));
}

// hi + lo near log(x), for positive normal finite x (other lanes give garbage).
__attribute__((target("avx2,fma"))) inline __m256d log_lanes_parts(__m256d x, __m256d& lo) {
  const __m256i ix = _mm256_castpd_si256(x);
  const __m256i tmp = _mm256_sub_epi64(ix, splat_bits(kLogOffset));
  const __m256i cell = _mm256_and_si256(_mm256_srli_epi64(tmp, 45), splat_bits(127));
  const __m256d z = _mm256_castsi256_pd(_mm256_sub_epi64(ix, _mm256_and_si256(tmp, splat_bits(0xFFF0000000000000ULL))));
  // k + 2048 (1026 .. 3072) in the low bits of 2^52, minus 2^52 + 2048: k, exactly
  const __m256i k_biased = _mm256_srli_epi64(_mm256_add_epi64(tmp, splat_bits(2048ULL << 52)), 52);
  const __m256d k = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(k_biased, splat_bits(0x4330000000000000ULL))),
                                  splat(4503599627370496.0 + 2048.0));
  // each lane's row of the table, {invc, logc_hi, logc_lo, 0}, and the columns of the four rows
  const __m128i cell01 = _mm256_castsi256_si128(cell), cell23 = _mm256_extracti128_si256(cell, 1);
  const __m256d row0 = _mm256_load_pd(kLogCells[_mm_cvtsi128_si64(cell01)]);
  const __m256d row1 = _mm256_load_pd(kLogCells[_mm_extract_epi64(cell01, 1)]);
  const __m256d row2 = _mm256_load_pd(kLogCells[_mm_cvtsi128_si64(cell23)]);
  const __m256d row3 = _mm256_load_pd(kLogCells[_mm_extract_epi64(cell23, 1)]);
  const __m256d even01 = _mm256_unpacklo_pd(row0, row1), odd01 = _mm256_unpackhi_pd(row0, row1);
  const __m256d even23 = _mm256_unpacklo_pd(row2, row3), odd23 = _mm256_unpackhi_pd(row2, row3);
  const __m256d invc = _mm256_permute2f128_pd(even01, even23, 0x20);
  const __m256d logc_hi = _mm256_permute2f128_pd(odd01, odd23, 0x20);
  const __m256d logc_lo = _mm256_permute2f128_pd(even01, even23, 0x31);

  // r = z invc - 1 = rh + rl exactly
  const __m256d p = _mm256_mul_pd(z, invc);
  const __m256d e = _mm256_fmsub_pd(z, invc, p);
  const __m256d r1 = _mm256_sub_pd(p, splat(1.0));
  const __m256d rh = _mm256_add_pd(r1, e);
  const __m256d rl = _mm256_sub_pd(e, _mm256_sub_pd(rh, r1));

  // log1p(r) = th + tail: th + tl = rh - rh^2 / 2 exactly
  const __m256d sq = _mm256_mul_pd(rh, rh);
  const __m256d sq_lo = _mm256_fmsub_pd(rh, rh, sq);
  const __m256d half_sq = _mm256_mul_pd(splat(-0.5), sq);
  const __m256d th = _mm256_add_pd(rh, half_sq);
  const __m256d tl = _mm256_sub_pd(half_sq, _mm256_sub_pd(th, rh));
  // Q(rh) = 1/3 - rh/4 + rh^2/5 - ... + rh^6/9, in pairs (a shorter chain than Horner's)
  const __m256d q01 = _mm256_fmadd_pd(splat(-1.0 / 4.0), rh, splat(1.0 / 3.0));
  const __m256d q23 = _mm256_fmadd_pd(splat(-1.0 / 6.0), rh, splat(1.0 / 5.0));
  const __m256d q45 = _mm256_fmadd_pd(splat(-1.0 / 8.0), rh, splat(1.0 / 7.0));
  const __m256d q46 = _mm256_fmadd_pd(sq, splat(1.0 / 9.0), q45);
  const __m256d q = _mm256_fmadd_pd(_mm256_mul_pd(sq, sq), q46, _mm256_fmadd_pd(sq, q23, q01));
  __m256d tail = _mm256_add_pd(tl, rl);
  tail = _mm256_fnmadd_pd(rh, rl, tail);              // - rh rl
  tail = _mm256_fnmadd_pd(splat(0.5), sq_lo, tail);   // - (rh^2 - sq) / 2
  tail = _mm256_fmadd_pd(_mm256_mul_pd(sq, rh), q, tail);

  // + k log 2 + logc: a = k kLn2Hi + logc_hi exactly (multiples of 2^-42 below
  // 2^10); |a| >= |th| unless a = 0, so s + s_lo = a + th exactly
  const __m256d a = _mm256_fmadd_pd(k, splat(kLn2Hi), logc_hi);
  const __m256d s = _mm256_add_pd(a, th);
  const __m256d s_lo = _mm256_sub_pd(th, _mm256_sub_pd(s, a));
  tail = _mm256_add_pd(s_lo, _mm256_add_pd(tail, logc_lo));
  tail = _mm256_fmadd_pd(k, splat(kLn2Lo), tail);
  const __m256d hi = _mm256_add_pd(s, tail);
  lo = _mm256_sub_pd(tail, _mm256_sub_pd(hi, s));
  return hi;
}

// A bit per lane (bit k for lane k), set where hi is certainly the platform's
// log: hi not a power of two, |lo| <= ulp(hi) / 2 / 1.046875 (= 0.4776 ulp),
// tested as hi + 1.046875 lo rounding back to hi, and (unless the caller has
// ruled the others out) a positive normal finite argument.
template <bool kAnyArgument>
__attribute__((always_inline, target("avx2,fma"))) inline int log_lanes_certain(__m256d x, __m256d hi, __m256d lo) {
  const __m256d clear = _mm256_cmp_pd(_mm256_fmadd_pd(lo, splat(1.046875), hi), hi, _CMP_EQ_OQ);
  const __m256i mantissa = _mm256_slli_epi64(_mm256_castpd_si256(hi), 12);
  const __m256d power_of_two = _mm256_castsi256_pd(_mm256_cmpeq_epi64(mantissa, _mm256_setzero_si256()));
  if (!kAnyArgument) return _mm256_movemask_pd(_mm256_andnot_pd(power_of_two, clear));
  const __m256d normal = _mm256_and_pd(_mm256_cmp_pd(x, splat(0x1p-1022), _CMP_GE_OQ),
                                       _mm256_cmp_pd(x, splat(kInf), _CMP_LT_OQ));
  return _mm256_movemask_pd(_mm256_andnot_pd(power_of_two, _mm256_and_pd(normal, clear)));
}

// Elements are taken in blocks: the lanes run through a block, noting for each
// group of four a byte of the lanes they cannot finish, and these are finished
// one by one after it, so that no call of the platform's log interrupts the
// lanes.
constexpr std::uint64_t kBlock = 512;

// Calls finish(i) for every bit i of the block's notes (bit i of byte g stands
// for element 4 g + i % 4 and note i / 4); eight groups at a time, most of
// whose notes are empty.
template <class Finish>
__attribute__((always_inline)) inline void each_noted(const std::uint8_t* notes, std::uint64_t groups, Finish finish) {
  for (std::uint64_t g = 0; g < groups; g += 8) {
    std::uint64_t word;
    std::memcpy(&word, notes + g, sizeof word);
    while (word != 0) {
      const int bit = __builtin_ctzll(word);
      word &= word - 1;
      finish(g * 8 + static_cast<std::uint64_t>(bit));
    }
  }
}

// std::log of every element, bit for bit; returns how many took std::log itself.
__attribute__((target("avx2,fma"))) std::uint64_t log_each_avx2(const double* n, double* x, std::uint64_t count) {
  std::uint64_t platform = 0;
  alignas(8) std::uint8_t notes[kBlock / 4];  // bit k: lane k uncertain
  for (std::uint64_t start = 0; start < count; start += kBlock) {
    const std::uint64_t length = std::min(kBlock, count - start);
    const std::uint64_t whole = length & ~std::uint64_t{3};
    const double* in = n + start;
    double* out = x + start;
    for (std::uint64_t i = 0; i < whole; i += 4) {
      const __m256d v = _mm256_loadu_pd(in + i);
      __m256d lo;
      const __m256d hi = log_lanes_parts(v, lo);
      _mm256_storeu_pd(out + i, hi);
      notes[i / 4] = static_cast<std::uint8_t>(~log_lanes_certain<true>(v, hi, lo) & 0xF);
    }
    const std::uint64_t groups = whole / 4;
    std::memset(notes + groups, 0, (8 - groups % 8) % 8);  // the rest of the last eight
    std::uint64_t held = length - whole;
    each_noted(notes, groups, [&](std::uint64_t bit) {
      const std::uint64_t e = bit / 8 * 4 + bit % 8;
      out[e] = std::log(in[e]);
      ++held;
    });
    for (std::uint64_t i = whole; i < length; ++i) out[i] = std::log(in[i]);
    platform += held;
  }
  return platform;
}

__attribute__((target("avx2,fma"))) void log_parts_each_avx2(const double* n, double* hi, double* lo,
                                                             std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    __m256d l;
    const __m256d h = log_lanes_parts(_mm256_set1_pd(n[i]), l);
    hi[i] = _mm256_cvtsd_f64(h);
    lo[i] = _mm256_cvtsd_f64(l);
  }
}

// Arguments of logfact's loop below: at least 1e-306 (as above) and below
// 2^1000. There s is above 0.99 (1 + terms under 190 / x in size for x >=
// 10^6; at least 1.00001 below), so both s / x and 5.5 + x are positive,
// normal and finite, and the logarithm needs no test of its argument.
__attribute__((target("avx2,fma"))) inline lane_mask logarithms_in_range(lanes x) {
  const lanes tiny = {1e-306, 1e-306, 1e-306, 1e-306};
  const lanes top = {0x1p1000, 0x1p1000, 0x1p1000, 0x1p1000};
  return (x >= tiny) & (x < top);
}

// logfact's element loop with the library's own logarithm. The lanes keep
// each element's two logarithms and its quotient for the block and note the
// lanes they cannot finish (a nibble for each logarithm; both for an argument
// outside their range); after the block, an element with an uncertain
// logarithm is finished from the platform's log of that argument, with the
// scalar steps of the final sum, and an element outside the range takes the
// scalar function.
__attribute__((target("avx2,fma"))) void logfact_each_avx2(const double* n, double* x, std::uint64_t count) {
  const lanes stand_in = {8.0, 8.0, 8.0, 8.0};
  alignas(32) double log_t[kBlock], log_q[kBlock], quotient[kBlock];
  alignas(8) std::uint8_t notes[kBlock / 4];  // bit k: log(5.5 + x) of lane k, bit 4 + k: log(s / x)
  for (std::uint64_t start = 0; start < count; start += kBlock) {
    const std::uint64_t length = std::min(kBlock, count - start);
    const std::uint64_t whole = length & ~std::uint64_t{3};
    const double* in = n + start;
    double* out = x + start;
    for (std::uint64_t i = 0; i < whole; i += 4) {
      lanes v;
      std::memcpy(&v, in + i, sizeof v);
      const lane_mask plain = logarithms_in_range(v);
      const lanes w = plain ? v : stand_in;
      lanes s;
      lanczos_sum(w, s);
      const lanes q = s / w;
      const lanes t = 5.5 + w;
      __m256d lo_t, lo_q;
      const __m256d lt = log_lanes_parts(t, lo_t);
      const __m256d lq = log_lanes_parts(q, lo_q);
      const int certain_t = log_lanes_certain<false>(t, lt, lo_t);
      const int certain_q = log_lanes_certain<false>(q, lq, lo_q);
      lanes r;
      lanczos_log_gamma(w, lanes(lt), lanes(lq), r);
      std::memcpy(out + i, &r, sizeof r);
      _mm256_store_pd(log_t + i, lt);
      _mm256_store_pd(log_q + i, lq);
      _mm256_store_pd(quotient + i, q);
      const int beyond = _mm256_movemask_pd(_mm256_castsi256_pd(~plain));
      notes[i / 4] = static_cast<std::uint8_t>(~(certain_t | certain_q << 4) | beyond | beyond << 4);
    }
    const std::uint64_t groups = whole / 4;
    std::memset(notes + groups, 0, (8 - groups % 8) % 8);  // the rest of the last eight
    each_noted(notes, groups, [&](std::uint64_t bit) {
      const std::uint64_t e = bit / 8 * 4 + bit % 4;
      const double v = in[e];
      if (!(v >= 1e-306 && v < 0x1p1000)) {
        if (bit % 8 < 4) out[e] = logfact(v);  // once, for the first of its two bits
        return;
      }
      if (bit % 8 < 4) {
        // log(5.5 + x) uncertain; if log(s / x) is too, its own bit comes next
        const double lt = std::log(5.5 + v);
        log_t[e] = lt;
        lanczos_log_gamma(v, lt, log_q[e], out[e]);
      } else {
        const double lq = std::log(quotient[e]);
        lanczos_log_gamma(v, log_t[e], lq, out[e]);
      }
    });
    for (std::uint64_t i = whole; i < length; ++i) out[i] = logfact(in[i]);
  }
}

// Four elements at a time: the lanes whose arguments are plain go side by
// side (the others stand in as 8, which every lane function takes plainly),
// and the others are then computed one by one.
// Inlined into the wrappers below, which give the instruction set.
template <double (*one_by_one)(double), lane_mask (*plain)(lanes), lanes (*side_by_side)(lanes)>
__attribute__((always_inline)) inline void each_by_lanes(const double* n, double* x, std::uint64_t count) {
  const lanes stand_in = {8.0, 8.0, 8.0, 8.0};
  std::uint64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    lanes v;
    std::memcpy(&v, n + i, sizeof v);
    const lane_mask m = plain(v);
    if (!any_lane(m)) {
      for (int k = 0; k < 4; ++k) x[i + k] = one_by_one(n[i + k]);
      continue;
    }
    const lanes r = side_by_side(m ? v : stand_in);
    std::memcpy(x + i, &r, sizeof r);
    if (!every_lane(m))
      for (int k = 0; k < 4; ++k)
        if (!m[k]) x[i + k] = one_by_one(n[i + k]);
  }
  for (; i < count; ++i) x[i] = one_by_one(n[i]);
}

__attribute__((target("avx"))) void trigamma_each_avx(const double* n, double* x, std::uint64_t count) {
  each_by_lanes<trigamma, above_small_bound, trigamma_lanes>(n, x, count);
}
__attribute__((target("avx"))) void tetragamma_each_avx(const double* n, double* x, std::uint64_t count) {
  each_by_lanes<tetragamma, above_small_bound, tetragamma_lanes>(n, x, count);
}
__attribute__((target("avx"))) void logfact_each_avx(const double* n, double* x, std::uint64_t count) {
  each_by_lanes<logfact, quotient_in_range, logfact_lanes>(n, x, count);
}
bool has_avx() {
  static const bool available = __builtin_cpu_supports("avx");
  return available;
}

bool has_avx2_fma() {
  static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return available;
}
#endif

template <double (*one_by_one)(double)>
void each_one_by_one(const double* n, double* x, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) x[i] = one_by_one(n[i]);
}

}  // namespace

void trigamma_each(const double* n, double* x, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx()) return trigamma_each_avx(n, x, count);
#endif
  each_one_by_one<trigamma>(n, x, count);
}

void tetragamma_each(const double* n, double* x, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx()) return tetragamma_each_avx(n, x, count);
#endif
  each_one_by_one<tetragamma>(n, x, count);
}

void logfact_each(const double* n, double* x, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx2_fma()) return logfact_each_avx2(n, x, count);
  if (has_avx()) return logfact_each_avx(n, x, count);
#endif
  each_one_by_one<logfact>(n, x, count);
}

std::uint64_t log_each(const double* n, double* x, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx2_fma()) return log_each_avx2(n, x, count);
#endif
  for (std::uint64_t i = 0; i < count; ++i) x[i] = std::log(n[i]);
  return count;
}

bool log_parts_each(const double* n, double* hi, double* lo, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx2_fma()) {
    log_parts_each_avx2(n, hi, lo, count);
    return true;
  }
#endif
  (void)n, (void)hi, (void)lo, (void)count;
  return false;
}
