// The special-function library. Each line of arithmetic is one rounded double
// operation in the order written; do not merge, reorder or "simplify" steps,
// and keep running values (y = y + 1) running: the results are fixed bit for bit.
#include "special/special.h"

#include <cmath>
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
// call boundary whose ABI could differ; GCC's note on that is silenced.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// The arithmetic of logfact's series for x > 0, around its two logarithms:
// the sum s, whose quotient s / x has its log taken, and the sum that takes
// log(5.5 + x) and log(s / x). Templates, so that a double and each lane of a
// vector of doubles take exactly the same rounded steps.
template <class V>
__attribute__((always_inline)) inline V lanczos_sum(const V& x) {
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
  return s;
}

template <class V>
__attribute__((always_inline)) inline V lanczos_log_gamma(const V& x, const V& log_t, const V& log_quotient) {
  const V t = 5.5 + x;
  const V h = 0.5 + x;
  const V v = (log_t * h + 0.9189385332046728) - t;  // 0.918... = log(sqrt(2 pi))
  return log_quotient + v;
}

}  // namespace

double logfact(double x) {
  if (x < 0.0) return default_nan();
  if (x == 0.0) return kInf;
  if (!std::isfinite(x)) return x;
  const double s = lanczos_sum(x);
  const double q = s / x;
  // Below about 2.3e-307 the quotient overflows (s is about 41.6 there) while
  // log Gamma(x) is still finite, about -log x: only there are the logarithms
  // of s and x taken apart, so every other argument keeps the one logarithm.
  const double log_q = q < kInf ? std::log(q) : std::log(s) - std::log(x);
  return lanczos_log_gamma(x, std::log(5.5 + x), log_q);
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
__attribute__((always_inline)) inline V trigamma_series(const V& x, const V& sum) {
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
  return sum + p;
}

template <class V>
__attribute__((always_inline)) inline V tetragamma_series(const V& x, const V& sum) {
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
  return sum - p;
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
  return trigamma_series(x, sum);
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
  return tetragamma_series(x, sum);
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

__attribute__((always_inline)) inline bool any_lane(lane_mask m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }
__attribute__((always_inline)) inline bool every_lane(lane_mask m) { return (m[0] & m[1] & m[2] & m[3]) != 0; }

__attribute__((target("avx"))) inline lanes trigamma_lanes(lanes x) {
  const lanes one = {1.0, 1.0, 1.0, 1.0};
  const lanes eight = {8.0, 8.0, 8.0, 8.0};
  lanes sum = {0.0, 0.0, 0.0, 0.0};
  for (lane_mask below = x < eight; any_lane(below); below = x < eight) {
    const lanes term = sum + one / (x * x);
    sum = below ? term : sum;
    x = below ? x + one : x;
  }
  return trigamma_series(x, sum);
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
  return tetragamma_series(x, sum);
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
  const lanes q = lanczos_sum(x) / x;
  const lanes t = 5.5 + x;
  lanes log_t, log_q;
  for (int k = 0; k < 4; ++k) {
    log_t[k] = std::log(t[k]);
    log_q[k] = std::log(q[k]);
  }
  return lanczos_log_gamma(x, log_t, log_q);
}

// ---- The library's own logarithm, four lanes at a time (AVX2 and FMA) ----
//
// logfact must give the bits of the platform's log, and glibc's log is not
// correctly rounded: its documented bound is 0.519 ulp, and it picks an FMA
// variant at run time. So the lanes do not imitate it; they compute log(x)
// with far more precision than a double holds and hand back their result only
// where the result is certain to be the platform's, whatever its rounding
// within that bound:
//
//   hi + lo, the value before the final rounding, is within 2^-12 ulp(hi) of
//   log(x) (the budget below). Where |lo| < 15/32 ulp(hi), log(x) lies within
//   15/32 + 2^-12 < 0.4693 ulp of hi, so every other double is more than
//   0.5307 ulp of log(x) away, and a log good to 0.519 ulp (with room to spare
//   up to 0.53) can only return hi. Where hi is a power of two, its ulp is not
//   the spacing below it, and such lanes are not taken either.
//
// Every other lane (|lo| within 1/32 ulp of a midpoint, about 6% of them;
// zero, negative, subnormal, infinite and NaN arguments; x = 1, whose log is
// 0) takes the platform's log itself. The result is therefore the platform's
// log in every lane, by construction; the tests compare 10^9 arguments.
//
// The method. x = 2^k z with z in [0.6855, 1.3711), found from the bits:
// kLogOffset puts 1 in the middle of cell 80 of 128, cells of z by bits 45..51
// of bits(x) - kLogOffset. Cell i has invc, a double near 1 / its midpoint
// (exactly 1 in the cell of 1), and logc = -log(invc) as kLogCHi + kLogCLo (60
// digits, by special/log_table.py). Then exactly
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
// so log1p(r) is within 2^-66.3 |r|, under 2^-13.2 ulp of the result. The
// table (2^-107), k log 2 (kLn2Hi has 42 bits, so k kLn2Hi is exact; kLn2Lo is
// good to 2^-96, times |k| <= 1024) and the two-sums with logc and k log 2 add
// no more than 2^-15 ulp. Total under 2^-12 ulp, as used above.
constexpr double kLn2Hi = 0x1.62e42fefa3800p-1;  // 42 bits: k * kLn2Hi is exact
constexpr double kLn2Lo = 0x1.ef35793c76730p-45;
alignas(64) constexpr double kLogInvC[128] = {
    0x1.745d1745d1746p+0, 0x1.724287f46debcp+0, 0x1.702e05c0b8170p+0, 0x1.6e1f76b4337c7p+0,
    0x1.6c16c16c16c17p+0, 0x1.6a13cd1537290p+0, 0x1.6816816816817p+0, 0x1.661ec6a5122f9p+0,
    0x1.642c8590b2164p+0, 0x1.623fa77016240p+0, 0x1.6058160581606p+0, 0x1.5e75bb8d015e7p+0,
    0x1.5c9882b931057p+0, 0x1.5ac056b015ac0p+0, 0x1.58ed2308158edp+0, 0x1.571ed3c506b3ap+0,
    0x1.5555555555555p+0, 0x1.5390948f40febp+0, 0x1.51d07eae2f815p+0, 0x1.5015015015015p+0,
    0x1.4e5e0a72f0539p+0, 0x1.4cab88725af6ep+0, 0x1.4afd6a052bf5bp+0, 0x1.49539e3b2d067p+0,
    0x1.47ae147ae147bp+0, 0x1.460cbc7f5cf9ap+0, 0x1.446f86562d9fbp+0, 0x1.42d6625d51f87p+0,
    0x1.4141414141414p+0, 0x1.3fb013fb013fbp+0, 0x1.3e22cbce4a902p+0, 0x1.3c995a47babe7p+0,
    0x1.3b13b13b13b14p+0, 0x1.3991c2c187f63p+0, 0x1.3813813813814p+0, 0x1.3698df3de0748p+0,
    0x1.3521cfb2b78c1p+0, 0x1.33ae45b57bcb2p+0, 0x1.323e34a2b10bfp+0, 0x1.30d190130d190p+0,
    0x1.2f684bda12f68p+0, 0x1.2e025c04b8097p+0, 0x1.2c9fb4d812ca0p+0, 0x1.2b404ad012b40p+0,
    0x1.29e4129e4129ep+0, 0x1.288b01288b013p+0, 0x1.27350b8812735p+0, 0x1.25e22708092f1p+0,
    0x1.2492492492492p+0, 0x1.23456789abcdfp+0, 0x1.21fb78121fb78p+0, 0x1.20b470c67c0d9p+0,
    0x1.1f7047dc11f70p+0, 0x1.1e2ef3b3fb874p+0, 0x1.1cf06ada2811dp+0, 0x1.1bb4a4046ed29p+0,
    0x1.1a7b9611a7b96p+0, 0x1.19453808ca29cp+0, 0x1.1811811811812p+0, 0x1.16e0689427379p+0,
    0x1.15b1e5f75270dp+0, 0x1.1485f0e0acd3bp+0, 0x1.135c81135c811p+0, 0x1.12358e75d3033p+0,
    0x1.1111111111111p+0, 0x1.0fef010fef011p+0, 0x1.0ecf56be69c90p+0, 0x1.0db20a88f4696p+0,
    0x1.0c9714fbcda3bp+0, 0x1.0b7e6ec259dc8p+0, 0x1.0a6810a6810a7p+0, 0x1.0953f39010954p+0,
    0x1.0842108421084p+0, 0x1.073260a47f7c6p+0, 0x1.0624dd2f1a9fcp+0, 0x1.05197f7d73404p+0,
    0x1.0410410410410p+0, 0x1.03091b51f5e1ap+0, 0x1.0204081020408p+0, 0x1.0101010101010p+0,
    0x1.0000000000000p+0, 0x1.fc07f01fc07f0p-1, 0x1.f81f81f81f820p-1, 0x1.f44659e4a4271p-1,
    0x1.f07c1f07c1f08p-1, 0x1.ecc07b301ecc0p-1, 0x1.e9131abf0b767p-1, 0x1.e573ac901e574p-1,
    0x1.e1e1e1e1e1e1ep-1, 0x1.de5d6e3f8868ap-1, 0x1.dae6076b981dbp-1, 0x1.d77b654b82c34p-1,
    0x1.d41d41d41d41dp-1, 0x1.d0cb58f6ec074p-1, 0x1.cd85689039b0bp-1, 0x1.ca4b3055ee191p-1,
    0x1.c71c71c71c71cp-1, 0x1.c3f8f01c3f8f0p-1, 0x1.c0e070381c0e0p-1, 0x1.bdd2b899406f7p-1,
    0x1.bacf914c1bad0p-1, 0x1.b7d6c3dda338bp-1, 0x1.b4e81b4e81b4fp-1, 0x1.b2036406c80d9p-1,
    0x1.af286bca1af28p-1, 0x1.ac5701ac5701bp-1, 0x1.a98ef606a63bep-1, 0x1.a6d01a6d01a6dp-1,
    0x1.a41a41a41a41ap-1, 0x1.a16d3f97a4b02p-1, 0x1.9ec8e951033d9p-1, 0x1.9c2d14ee4a102p-1,
    0x1.999999999999ap-1, 0x1.970e4f80cb872p-1, 0x1.948b0fcd6e9e0p-1, 0x1.920fb49d0e229p-1,
    0x1.8f9c18f9c18fap-1, 0x1.8d3018d3018d3p-1, 0x1.8acb90f6bf3aap-1, 0x1.886e5f0abb04ap-1,
    0x1.8618618618618p-1, 0x1.83c977ab2beddp-1, 0x1.8181818181818p-1, 0x1.7f405fd017f40p-1,
    0x1.7d05f417d05f4p-1, 0x1.7ad2208e0ecc3p-1, 0x1.78a4c8178a4c8p-1, 0x1.767dce434a9b1p-1,
};
alignas(64) constexpr double kLogCHi[128] = {
    -0x1.7fafa3bd8151cp-2, -0x1.79e26687cfb3dp-2, -0x1.741d876c67bb1p-2, -0x1.6e60ee6af1973p-2,
    -0x1.68ac83e9c6a15p-2, -0x1.630030b3aac48p-2, -0x1.5d5bddf595f31p-2, -0x1.57bf753c8d1fbp-2,
    -0x1.522ae0738a3d7p-2, -0x1.4c9e09e172c3dp-2, -0x1.4718dc271c41cp-2, -0x1.419b423d5e8c6p-2,
    -0x1.3c25277333183p-2, -0x1.36b6776be1116p-2, -0x1.314f1e1d35ce3p-2, -0x1.2bef07cdc9355p-2,
    -0x1.269621134db91p-2, -0x1.214456d0eb8d5p-2, -0x1.1bf99635a6b95p-2, -0x1.16b5ccbacfb73p-2,
    -0x1.1178e8227e47ap-2, -0x1.0c42d676162e2p-2, -0x1.07138604d5864p-2, -0x1.01eae5626c691p-2,
    -0x1.f991c6cb3b37ap-3, -0x1.ef5ade4dcffe5p-3, -0x1.e530effe71013p-3, -0x1.db13db0d48941p-3,
    -0x1.d1037f2655e7bp-3, -0x1.c6ffbc6f00f71p-3, -0x1.bd087383bd8aap-3, -0x1.b31d8575bce3bp-3,
    -0x1.a93ed3c8ad9e5p-3, -0x1.9f6c407089663p-3, -0x1.95a5adcf70182p-3, -0x1.8beafeb38fe8fp-3,
    -0x1.823c16551a3c0p-3, -0x1.7898d85444c74p-3, -0x1.6f0128b756ab9p-3, -0x1.6574ebe8c1339p-3,
    -0x1.5bf406b543db0p-3, -0x1.527e5e4a1b58dp-3, -0x1.4913d8333b563p-3, -0x1.3fb45a59928cap-3,
    -0x1.365fcb0159014p-3, -0x1.2d1610c86813dp-3, -0x1.23d712a49c201p-3, -0x1.1aa2b7e23f729p-3,
    -0x1.1178e8227e47ap-3, -0x1.08598b59e3a07p-3, -0x1.fe89139dbd565p-4, -0x1.ec739830a1126p-4,
    -0x1.da7276384469ep-4, -0x1.c885801bc4b20p-4, -0x1.b6ac88dad5b1dp-4, -0x1.a4e7640b1bc38p-4,
    -0x1.9335e5d594988p-4, -0x1.8197e2f40e3f0p-4, -0x1.700d30aeac0e8p-4, -0x1.5e95a4d9791cdp-4,
    -0x1.4d3115d207eacp-4, -0x1.3bdf5a7d1ee5ep-4, -0x1.2aa04a44717a1p-4, -0x1.1973bd1465561p-4,
    -0x1.08598b59e3a06p-4, -0x1.eea31c006b87cp-5, -0x1.ccb73cdddb2d0p-5, -0x1.aaef2d0fb1108p-5,
    -0x1.894aa149fb34bp-5, -0x1.67c94f2d4bb65p-5, -0x1.466aed42de3f9p-5, -0x1.252f32f8d1840p-5,
    -0x1.0415d89e74440p-5, -0x1.c63d2ec14aad7p-6, -0x1.8492528c8cac5p-6, -0x1.432a925980cbcp-6,
    -0x1.0205658935837p-6, -0x1.82448a388a283p-7, -0x1.010157588de69p-7, -0x1.0080559588b25p-8,
    0x0.0p+0, 0x1.fe02a6b106799p-8, 0x1.fc0a8b0fc03c4p-7, 0x1.7b91b07d5b126p-6,
    0x1.f829b0e7832f8p-6, 0x1.39e87b9febd68p-5, 0x1.77458f632dcffp-5, 0x1.b42dd711971b9p-5,
    0x1.f0a30c01162a8p-5, 0x1.16536eea37ae3p-4, 0x1.341d7961bd1d0p-4, 0x1.51b073f06183cp-4,
    0x1.6f0d28ae56b4ep-4, 0x1.8c345d6319b23p-4, 0x1.a926d3a4ad562p-4, 0x1.c5e548f5bc743p-4,
    0x1.e27076e2af2eap-4, 0x1.fec9131dbeabcp-4, 0x1.0d77e7cd08e5bp-3, 0x1.1b72ad52f67a2p-3,
    0x1.29552f81ff521p-3, 0x1.371fc201e8f75p-3, 0x1.44d2b6ccb7d1cp-3, 0x1.526e5e3a1b438p-3,
    0x1.5ff3070a793d6p-3, 0x1.6d60fe719d21bp-3, 0x1.7ab890210d907p-3, 0x1.87fa06520c911p-3,
    0x1.9525a9cf456b6p-3, 0x1.a23bc1fe2b561p-3, 0x1.af3c94e80bff3p-3, 0x1.bc286742d8cd4p-3,
    0x1.c8ff7c79a9a20p-3, 0x1.d5c216b4fbb94p-3, 0x1.e27076e2af2e8p-3, 0x1.ef0adcbdc5935p-3,
    0x1.fb9186d5e3e29p-3, 0x1.0402594b4d041p-2, 0x1.0a324e27390e2p-2, 0x1.1058bf9ae4ad4p-2,
    0x1.1675cababa60fp-2, 0x1.1c898c16999fbp-2, 0x1.22941fbcf7966p-2, 0x1.2895a13de86a4p-2,
    0x1.2e8e2bae11d31p-2, 0x1.347dd9a987d56p-2, 0x1.3a64c556945eap-2, 0x1.404308686a7e4p-2,
};
alignas(64) constexpr double kLogCLo[128] = {
    -0x1.b79bf6d4cb122p-56, -0x1.fe977e8bbc0dep-56, 0x1.ed6c473e9a9f5p-58, 0x1.56a0f7749e5cdp-56,
    0x1.acd8a9145ff44p-57, -0x1.ee0c6728fffccp-56, -0x1.d5f75b9a23ae4p-59, 0x1.2908d15f88b63p-57,
    -0x1.3840b263acb43p-56, 0x1.123615b147a5fp-58, -0x1.d8fb4c14c56eep-56, -0x1.5b7648704e721p-58,
    -0x1.152d81af5713ap-56, 0x1.324f0e8838590p-58, -0x1.22966f61a3c23p-56, 0x1.22dad7fd86088p-56,
    -0x1.e0efadd9db02ap-56, 0x1.50a2dca28b3edp-58, 0x1.e9575c2124912p-56, -0x1.56fbd28b40935p-56,
    -0x1.b8ce2d07f1cb7p-56, 0x1.5a74e18a8bb85p-56, 0x1.24e912b16ec8bp-60, -0x1.d9f5bd0b5b348p-57,
    -0x1.ecca0cdf30143p-58, -0x1.7754d2238f75fp-58, 0x1.f7627ef82f3f0p-57, 0x1.8af715b0349a4p-57,
    0x1.3f3adb7b71cbcp-58, 0x1.ae58b2c57a4a5p-57, 0x1.1165504ad749ep-59, 0x1.0d4eace1aa537p-59,
    -0x1.bcafa9de97202p-57, 0x1.52979a7e86605p-57, -0x1.8a16283fdbd1cp-57, 0x1.54aae92cd0b87p-59,
    -0x1.6dcd318f4187ep-57, -0x1.be3dbaf3ec804p-60, 0x1.37967087859b9p-59, -0x1.c5961e173bc82p-57,
    0x1.1f5b44c0df7f7p-61, 0x1.b8d4b411cadffp-60, 0x1.0d5604930f137p-58, 0x1.d87e6a354d057p-57,
    -0x1.bea08d2dca256p-57, -0x1.d997036941a6dp-60, -0x1.51c7e9efae297p-57, -0x1.6e44389934420p-57,
    0x1.0e63a5f01c693p-58, 0x1.fd7009902bf32p-57, 0x1.ac9f4215f9394p-58, -0x1.eea033743f95bp-58,
    -0x1.401fa71733017p-58, 0x1.5c734aa6598fcp-58, 0x1.002bf768e52d0p-58, 0x1.9b5ca203e4259p-58,
    0x1.478a85704ccb7p-58, 0x1.230690020895fp-59, -0x1.a36a677b4c8b2p-59, 0x1.4c78ba3a3baf6p-58,
    -0x1.da7d0b1e10b2fp-60, -0x1.f52eda76b68acp-60, -0x1.aea2c72d05c08p-58, 0x1.7aac1b3d35680p-58,
    0x1.dd7009902bf32p-58, 0x1.7c9f9276f6cd8p-60, 0x1.e48fb0500efd5p-59, -0x1.68d4eed0b82aep-59,
    0x1.2ba0b44cfaee5p-59, -0x1.0413e6505e5f9p-59, 0x1.9badefe942718p-60, -0x1.ae021b67a9ba8p-61,
    -0x1.c05cf1d753621p-59, -0x1.8fe7acbca131dp-63, 0x1.d192d0619fa68p-60, 0x1.8cdaf39004193p-60,
    -0x1.27c8e8416e717p-60, -0x1.04b16137f0970p-62, -0x1.46662d417cecep-62, -0x1.f96638cf63675p-62,
    0x0.0p+0, -0x1.e44b7e3711e7fp-67, -0x1.83092c5964281p-62, -0x1.6d80ab38e9430p-62,
    0x1.33e3f04f1ef25p-60, -0x1.5bfa937f551b7p-59, 0x1.8d3ca87b92968p-63, 0x1.0a34531f67db5p-59,
    0x1.85f325c5bbacdp-59, 0x1.2189705cf74cap-58, -0x1.3599f227becbbp-58, -0x1.5b61c65e5741ap-58,
    -0x1.20db323097324p-59, -0x1.294d2f5668495p-58, -0x1.d7a16eab1e2adp-59, 0x1.2eb0bf7c0b0d9p-59,
    -0x1.61578001e015ap-60, -0x1.5746b9981b36cp-58, 0x1.9a5dc5e9030adp-57, -0x1.fbe7ee5c69946p-57,
    0x1.301771c407dc0p-57, 0x1.e6cb62af18a02p-62, 0x1.7d3d950f87e23p-59, -0x1.546ff8a470d3ap-57,
    -0x1.bc60efafc6f6cp-58, 0x1.d551d97132e87p-57, -0x1.1072534a57e7dp-57, -0x1.9f7fdbfa08d9ap-57,
    -0x1.26fb3e2b1d1dap-57, 0x1.24dc46c1ea664p-57, 0x1.a3398064df33ep-57, 0x1.cfce744870f57p-58,
    -0x1.4f689f8434011p-57, -0x1.a37794d03657dp-58, -0x1.61578001e015ep-59, 0x1.e8637950dc20dp-57,
    0x1.355519b0de535p-57, -0x1.08ec217a5022dp-57, 0x1.bdcfde8061c03p-56, 0x1.3f415699663ecp-63,
    0x1.ce63eab883727p-61, 0x1.9f1a39d500e3cp-56, -0x1.dbd7ac258a2bdp-58, 0x1.7ad24c13f040fp-56,
    -0x1.1e99b72bd7bf2p-57, -0x1.16ea62c048cfbp-56, 0x1.cbcd735d03424p-60, -0x1.f79f6c1059cdbp-57,
};

constexpr std::uint64_t kLogOffset = 0x3FE5F00000000000ULL;  // bits(1) - 80.5 * 2^45

__attribute__((target("avx2,fma"))) inline __m256d splat(double v) { return _mm256_set1_pd(v); }
__attribute__((target("avx2,fma"))) inline __m256i splat_bits(std::uint64_t v) {
  return _mm256_set1_epi64x(static_cast<long long>(v));
}

// s + e = a + b exactly (Knuth), whatever the magnitudes.
__attribute__((target("avx2,fma"))) inline __m256d two_sum(__m256d a, __m256d b, __m256d& e) {
  const __m256d s = _mm256_add_pd(a, b);
  const __m256d bb = _mm256_sub_pd(s, a);
  e = _mm256_add_pd(_mm256_sub_pd(a, _mm256_sub_pd(s, bb)), _mm256_sub_pd(b, bb));
  return s;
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
  const __m256d invc = _mm256_i64gather_pd(kLogInvC, cell, 8);
  const __m256d logc_hi = _mm256_i64gather_pd(kLogCHi, cell, 8);
  const __m256d logc_lo = _mm256_i64gather_pd(kLogCLo, cell, 8);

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
  __m256d q = _mm256_fmadd_pd(splat(1.0 / 9.0), rh, splat(-1.0 / 8.0));
  q = _mm256_fmadd_pd(q, rh, splat(1.0 / 7.0));
  q = _mm256_fmadd_pd(q, rh, splat(-1.0 / 6.0));
  q = _mm256_fmadd_pd(q, rh, splat(1.0 / 5.0));
  q = _mm256_fmadd_pd(q, rh, splat(-1.0 / 4.0));
  q = _mm256_fmadd_pd(q, rh, splat(1.0 / 3.0));
  __m256d tail = _mm256_add_pd(tl, rl);
  tail = _mm256_fnmadd_pd(rh, rl, tail);              // - rh rl
  tail = _mm256_fnmadd_pd(splat(0.5), sq_lo, tail);   // - (rh^2 - sq) / 2
  tail = _mm256_fmadd_pd(_mm256_mul_pd(sq, rh), q, tail);

  // + k log 2 + logc
  __m256d a_lo, s_lo;
  const __m256d a = two_sum(_mm256_mul_pd(k, splat(kLn2Hi)), logc_hi, a_lo);
  const __m256d s = two_sum(a, th, s_lo);
  tail = _mm256_add_pd(_mm256_add_pd(a_lo, s_lo), _mm256_add_pd(tail, logc_lo));
  tail = _mm256_fmadd_pd(k, splat(kLn2Lo), tail);
  const __m256d hi = _mm256_add_pd(s, tail);
  lo = _mm256_sub_pd(tail, _mm256_sub_pd(hi, s));
  return hi;
}

// The lanes whose hi is certainly the platform's log (see above).
__attribute__((target("avx2,fma"))) inline __m256d log_lanes_certain(__m256d x, __m256d hi, __m256d lo) {
  const __m256d normal = _mm256_and_pd(_mm256_cmp_pd(x, splat(0x1p-1022), _CMP_GE_OQ),
                                       _mm256_cmp_pd(x, splat(kInf), _CMP_LT_OQ));
  const __m256i hi_bits = _mm256_castpd_si256(hi);
  const __m256i exponent = _mm256_and_si256(hi_bits, splat_bits(0x7FF0000000000000ULL));
  const __m256d ulp = _mm256_castsi256_pd(_mm256_sub_epi64(exponent, splat_bits(52ULL << 52)));
  const __m256d abs_lo = _mm256_andnot_pd(splat(-0.0), lo);
  const __m256d clear = _mm256_cmp_pd(abs_lo, _mm256_mul_pd(ulp, splat(15.0 / 32.0)), _CMP_LT_OQ);
  const __m256i mantissa = _mm256_and_si256(hi_bits, splat_bits(0x000FFFFFFFFFFFFFULL));
  const __m256d power_of_two = _mm256_castsi256_pd(_mm256_cmpeq_epi64(mantissa, _mm256_setzero_si256()));
  return _mm256_andnot_pd(power_of_two, _mm256_and_pd(normal, clear));
}

// std::log of four lanes, bit for bit; adds to *platform the number of lanes
// that took std::log itself.
__attribute__((target("avx2,fma"))) inline __m256d log_lanes(__m256d x, std::uint64_t* platform = nullptr) {
  __m256d lo;
  __m256d hi = log_lanes_parts(x, lo);
  const int certain = _mm256_movemask_pd(log_lanes_certain(x, hi, lo));
  if (certain != 0xF) {
    alignas(32) double v[4], y[4];
    _mm256_store_pd(v, x);
    _mm256_store_pd(y, hi);
    for (int k = 0; k < 4; ++k)
      if (!(certain >> k & 1)) y[k] = std::log(v[k]);
    if (platform) *platform += 4 - __builtin_popcount(certain);
    hi = _mm256_load_pd(y);
  }
  return hi;
}

// logfact's series in four lanes, with the library's own logarithm.
__attribute__((target("avx2,fma"))) inline lanes logfact_lanes_own_log(lanes x) {
  const lanes q = lanczos_sum(x) / x;
  const lanes t = 5.5 + x;
  return lanczos_log_gamma(x, lanes(log_lanes(t)), lanes(log_lanes(q)));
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
__attribute__((target("avx2,fma"))) void logfact_each_avx2(const double* n, double* x, std::uint64_t count) {
  each_by_lanes<logfact, quotient_in_range, logfact_lanes_own_log>(n, x, count);
}

__attribute__((target("avx2,fma"))) std::uint64_t log_each_avx2(const double* n, double* x, std::uint64_t count) {
  std::uint64_t platform = 0, i = 0;
  for (; i + 4 <= count; i += 4) _mm256_storeu_pd(x + i, log_lanes(_mm256_loadu_pd(n + i), &platform));
  for (; i < count; ++i, ++platform) x[i] = std::log(n[i]);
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
